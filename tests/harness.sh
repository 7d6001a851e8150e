# shellcheck shell=bash
# Sourced by the shell suites: each check counts as passed or failed, a part
# that cannot run here as skipped, and finish gives the summary and the
# status ctest reads.
passed=0
failed=0
skipped=0
pass() { passed=$((passed + 1)); }
fail() { echo "FEHLER: $*"; failed=$((failed + 1)); }
skip() { echo "übersprungen: $*"; skipped=$((skipped + 1)); }
expect() {  # expect NAME COMMAND...
  local name=$1
  shift
  if "$@"; then pass; else fail "$name"; fi
}
# finish SUITE [NOTE]: the summary; status 1 when a check failed, 77
# (skipped) when a part could not run or nothing was checked, 0 otherwise.
finish() {
  echo "$1: $passed passed, $failed failed, $skipped skipped${2:+ ($2)}"
  [ "$failed" -eq 0 ] || exit 1
  [ "$skipped" -eq 0 ] && [ "$passed" -gt 0 ] || exit 77
  exit 0
}
