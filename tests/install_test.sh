#!/usr/bin/env bash
# What a user installs: `cmake --install` into a prefix, and the Debian
# package unpacked into a scratch root; the installed program runs, the
# manual page renders, and Debian's package checker finds no error.
# A part that cannot run here is reported as skipped (exit 77) with its reason.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"
help_of() {  # help_of PROGRAM: its help page, invoked as rsademo
  (exec -a rsademo "$1" < /dev/null)
}
# gzip as Debian wants it (gzip -9n): deflate, no name, no time stamp, best
# compression; the first ten bytes are then always these.
debian_gzip() { [ "$(od -An -tx1 -N10 "$1" | tr -d ' \n')" = 1f8b0800000000000203 ]; }
renders() {  # renders MANPAGE: man formats it, and it is the German page
  man -l "$1" 2>&1 | grep -q 'Lehrprogramm'
}

# --- cmake --install into a prefix
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > /dev/null
expect "program installed" test -x "$prefix/bin/rsademo"
expect "man page installed, compressed as Debian wants" debian_gzip "$prefix/share/man/man1/rsademo.1.gz"
expect "completion installed" test -s "$prefix/share/bash-completion/completions/rsademo"
expect "installed program shows the help page" \
  cmp -s <(help_of "$prefix/bin/rsademo") "$source/tests/data/help_page.txt"
if command -v man > /dev/null; then
  expect "man page renders" renders "$prefix/share/man/man1/rsademo.1.gz"
else
  skip "Handbuchseite darstellen: man fehlt (Paket man-db)"
fi
expect "completion offers the options" bash -c "
  . '$prefix/share/bash-completion/completions/rsademo'
  COMP_WORDS=(rsademo --enc); COMP_CWORD=1; _rsademo; [ \"\${COMPREPLY[*]}\" = --encrypt ]"
expect "completion offers file names after --public" bash -c "
  cd '$source/tests/data'
  . '$prefix/share/bash-completion/completions/rsademo'
  COMP_WORDS=(rsademo --public key512.p); COMP_CWORD=2; _rsademo
  [ \"\$(printf '%s\n' \"\${COMPREPLY[@]}\" | sort | tr '\n' ' ')\" = 'key512.priv key512.pub ' ]"

# --- the Debian package
# Every entry of the package: directories 0755, files 0644, the program
# 0755, all owned by root.
standard_modes() {
  dpkg-deb -c "$1" | awk '
    $2 != "root/root" { print "Eigentümer: " $0; bad = 1 }
    $6 ~ /\/$/ { if ($1 != "drwxr-xr-x") { print "Ordner: " $0; bad = 1 }; next }
    $6 == "./usr/bin/rsademo" { if ($1 != "-rwxr-xr-x") { print "Programm: " $0; bad = 1 }; next }
    $1 != "-rw-r--r--" { print "Datei: " $0; bad = 1 }
    END { exit bad }'
}
# The version in the control file is the one the changelog names first,
# and its upstream part the one on the manual page.
versions_agree() {
  local deb=$1 root=$2 version changelog manual
  version=$(dpkg-deb -f "$deb" Version)
  changelog=$(gzip -dc "$root/usr/share/doc/rsademo/changelog.Debian.gz" | sed -n '1s/^rsademo (\([^)]*\)).*/\1/p')
  manual=$(gzip -dc "$root/usr/share/man/man1/rsademo.1.gz" | sed -n 's/^\.TH .*"rsademo \([^"]*\)".*/\1/p')
  [ "$version" = "$changelog" ] && [ "${version%-*}" = "$manual" ] ||
    { echo "Paket $version, changelog $changelog, Handbuchseite $manual"; false; }
}
stripped() {  # no symbol table and no compiler notes left in the program
  ! readelf -S "$1" | grep -qE '\.symtab|\.comment'
}

missing=
for tool in cpack dpkg-deb; do
  command -v "$tool" > /dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  skip "Debian-Paket: es fehlt$missing"
else
  # Built under a tight umask, which must not leak into the package.
  (cd "$work" && umask 077 &&
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" 2>&1)
  deb=$(ls "$work"/package/*.deb 2> /dev/null | head -n 1)
  expect "package built" test -n "$deb"
  if [ -z "$deb" ]; then cat "$work/cpack.log"; fi
  if [ -n "$deb" ]; then
    expect "package depends on libc and GMP" sh -c "dpkg-deb -f '$deb' Depends | tr ',' '\n' |
      grep -cE '^ *(libc6|libgmp10|libgmpxx4ldbl)( |\$)' | grep -qx 3"
    expect "package entries have Debian's owners and modes" standard_modes "$deb"
    root=$work/root
    dpkg-deb -x "$deb" "$root"
    expect "package holds the man page, compressed as Debian wants" debian_gzip "$root/usr/share/man/man1/rsademo.1.gz"
    expect "package holds the changelog, compressed as Debian wants" debian_gzip "$root/usr/share/doc/rsademo/changelog.Debian.gz"
    expect "package holds the copyright in Debian's format" \
      grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/usr/share/doc/rsademo/copyright"
    expect "package holds the completion" test -s "$root/usr/share/bash-completion/completions/rsademo"
    expect "package, changelog and man page name one version" versions_agree "$deb" "$root"
    if command -v readelf > /dev/null; then
      expect "packaged program is stripped" stripped "$root/usr/bin/rsademo"
    else
      skip "Symbole im Programm: readelf fehlt (Paket binutils)"
    fi
    expect "packaged program shows the help page" \
      cmp -s <(help_of "$root/usr/bin/rsademo") "$source/tests/data/help_page.txt"
    if command -v lintian > /dev/null; then
      # lintian's remark that it runs as root goes to standard error; the
      # findings, one a line, to standard output.
      lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.log" 2> /dev/null
      status=$?
      cat "$work/lintian.log"
      expect "lintian finds no error in the package" test "$status" -eq 0
    else
      skip "Prüfung mit lintian: lintian fehlt (Paket lintian)"
    fi
  fi
fi

finish install_test
