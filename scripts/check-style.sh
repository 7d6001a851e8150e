#!/usr/bin/env bash
# The style checks: clang-format over src/ and tests/ (any line it would
# change fails, shown as a diff), then clang-tidy with the checks of
# .clang-tidy over every source file that a build compiles, any finding
# fatal. clang-tidy reads the compile commands of a configured build.
#   check-style.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

status=0
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h')
unformatted=()
for file in "${sources[@]}"; do
  if ! clang-format --style=file "$file" | cmp -s "$file" -; then unformatted+=("$file"); fi
done
if [ ${#unformatted[@]} -gt 0 ]; then
  for file in "${unformatted[@]}"; do clang-format --style=file "$file" | diff -u "$file" - || true; done
  echo "clang-format: ${#unformatted[@]} Dateien weichen vom Stil ab; clang-format -i bringt sie in Form."
  status=1
fi

[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
compiled=()
for file in "${sources[@]}"; do
  [[ $file == *.cpp ]] && grep -qF "\"file\": \"$PWD/$file\"" "$build/compile_commands.json" && compiled+=("$file")
done
# Findings go to standard output; its count of the system headers' own
# warnings, which the header filter hides, to standard error.
if ! printf '%s\n' "${compiled[@]}" |
    xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -v ' warnings\? generated\.$' >&2); then
  echo "clang-tidy: Befunde, siehe oben."
  status=1
fi
exit $status
