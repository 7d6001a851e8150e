#!/usr/bin/env bash
# What a user installs: `cmake --install` into a prefix, and the Debian
# package unpacked into a scratch root; the installed program runs.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
skipped=0
expect() {
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FEHLER: $name"; failed=$((failed + 1)); fi
}
help_of() {  # help_of PROGRAM: its help page, invoked as rsademo
  (exec -a rsademo "$1" < /dev/null)
}

cmake --install "$build" --prefix "$work/prefix" > /dev/null
expect "program installed" test -x "$work/prefix/bin/rsademo"
expect "man page installed" test -s "$work/prefix/share/man/man1/rsademo.1"
expect "completion installed" test -s "$work/prefix/share/bash-completion/completions/rsademo"
expect "installed program shows the help page" \
  cmp -s <(help_of "$work/prefix/bin/rsademo") "$source/tests/data/help_page.txt"
if command -v man > /dev/null; then
  expect "man page renders" sh -c "man -l '$work/prefix/share/man/man1/rsademo.1' 2>&1 | grep -q 'Lehrprogramm'"
fi
expect "completion offers the options" bash -c "
  . '$work/prefix/share/bash-completion/completions/rsademo'
  COMP_WORDS=(rsademo --enc); COMP_CWORD=1; _rsademo; [ \"\${COMPREPLY[*]}\" = --encrypt ]"
expect "completion offers file names after --public" bash -c "
  cd '$source/tests/data'
  . '$work/prefix/share/bash-completion/completions/rsademo'
  COMP_WORDS=(rsademo --public key512.p); COMP_CWORD=2; _rsademo
  [ \"\$(printf '%s\n' \"\${COMPREPLY[@]}\" | sort | tr '\n' ' ')\" = 'key512.priv key512.pub ' ]"

if command -v cpack > /dev/null && command -v dpkg-deb > /dev/null; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" 2>&1)
  deb=$(ls "$work"/package/*.deb 2> /dev/null | head -n 1)
  expect "package built" test -n "$deb"
  if [ -n "$deb" ]; then
    expect "package depends on GMP" sh -c "dpkg-deb -f '$deb' Depends | grep -q libgmp10 && dpkg-deb -f '$deb' Depends | grep -q libgmpxx4ldbl"
    dpkg-deb -x "$deb" "$work/root"
    expect "package holds the man page" test -s "$work/root/usr/share/man/man1/rsademo.1"
    expect "package holds the completion" test -s "$work/root/usr/share/bash-completion/completions/rsademo"
    expect "packaged program shows the help page" \
      cmp -s <(help_of "$work/root/usr/bin/rsademo") "$source/tests/data/help_page.txt"
  fi
else
  echo "übersprungen: cpack oder dpkg-deb fehlt"
  skipped=$((skipped + 1))
fi

echo "install_test: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
