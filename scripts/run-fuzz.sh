#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, from the seed corpus in
# tests/fuzz/corpus/<target>. New inputs go to a scratch corpus, crashes to
# build-fuzz/artifacts/. Ends with status 1 when a target found something.
#   scripts/run-fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=$1
seconds=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
artifacts="$build/artifacts"
mkdir -p "$artifacts"
status=0
passed=0
failed=0
summary=()
for target in parse_number key_files session_key arguments; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/fuzz_$target.log"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/${target}-" \
    "$work" "$top/tests/fuzz/corpus/$target" > "$log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ $result -eq 0 ]; then
    summary+=("$target: ${runs:-?} Ausführungen in $seconds s, nichts gefunden")
    passed=$((passed + 1))
  else
    summary+=("$target: FUND ETWAS nach ${runs:-?} Ausführungen (siehe $log)")
    tail -n 40 "$log"
    status=1
    failed=$((failed + 1))
  fi
done
printf '%s\n' "${summary[@]}"
echo "fuzz: $passed passed, $failed failed"
exit $status
