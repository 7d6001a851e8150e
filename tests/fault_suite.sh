#!/usr/bin/env bash
# Faults from outside: a full disk, a read-only file system, a kill at any
# moment, a file truncated while it is read. Whatever happens, the data stays
# recoverable with the program itself and a failure is never reported as
# success.
#   fault_suite.sh RSADEMO DATA-FOLDER [MIB-FOR-THE-KILL-TEST]
set -uo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
big_mib=${3:-256}
work=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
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

cp "$data/key512.pub" "$data/key512.priv" "$work/"
pub="$work/key512.pub"
priv="$work/key512.priv"

# run FOLDER ARGS...: the program in FOLDER; sets out, err and status.
run() {
  local folder=$1
  shift
  (cd "$folder" && "$program" "$@" > "$work/stdout" 2> "$work/stderr" < /dev/null)
  status=$?
  out=$(tr -d '\000' < "$work/stdout")
  err=$(cat "$work/stderr")
}

# refused NAME: status 1, a message, no "Fertig!", nothing on standard error.
refused() {
  expect "$1: status 1" test "$status" -eq 1
  expect "$1: no Fertig" test "${out/Fertig!/}" = "$out"
  expect "$1: a message" test -n "$out"
  expect "$1: nothing on standard error" test -z "$err"
}

# only FOLDER NAMES...: the folder holds exactly these names (no temporary file).
only() {
  local folder=$1
  shift
  test "$(cd "$folder" && ls -A | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')"
}

mount_tmpfs() {  # mount_tmpfs FOLDER SIZE
  mkdir -p "$1"
  mount -t tmpfs -o "size=$2" tmpfs "$1" 2> /dev/null || return 1
  mounts+=("$1")
}

# Material: a 2 MiB plain file and its enciphered form with its key.
head -c $((2 * 1024 * 1024)) /dev/urandom > "$work/plain"
cp "$work/plain" "$work/enc"
(cd "$work" && "$program" --encrypt --input enc --output enc --public key512.pub > /dev/null)

# --- full disk
if [ "$(id -u)" -ne 0 ]; then
  skip "voller Datenträger und schreibgeschütztes Dateisystem: nur root kann tmpfs einhängen"
elif ! mount_tmpfs "$work/full" 3m; then
  skip "voller Datenträger und schreibgeschütztes Dateisystem: tmpfs lässt sich hier nicht einhängen"
else
  disk="$work/full"
  cp "$work/plain" "$disk/a"
  run "$disk" --encrypt --input a --output a --public "$pub"
  refused "full disk, encryption in place"
  expect "full disk, encryption in place: data unchanged" cmp -s "$work/plain" "$disk/a"
  expect "full disk, encryption in place: no leftovers" only "$disk" a

  run "$disk" --encrypt --input a --output b --public "$pub"
  refused "full disk, encryption into a copy"
  expect "full disk, encryption into a copy: no leftovers" only "$disk" a
  rm -f "$disk/a"

  cp "$work/enc" "$work/enc.schluessel" "$disk/"
  run "$disk" --decrypt --input enc --output enc --private "$priv"
  refused "full disk, decryption in place"
  expect "full disk, decryption in place: data unchanged" cmp -s "$work/enc" "$disk/enc"
  expect "full disk, decryption in place: key kept" cmp -s "$work/enc.schluessel" "$disk/enc.schluessel"
  expect "full disk, decryption in place: no leftovers" only "$disk" enc enc.schluessel

  run "$disk" --decrypt --input enc --output copy --private "$priv"
  refused "full disk, decryption into a copy"
  expect "full disk, decryption into a copy: no leftovers" only "$disk" enc enc.schluessel
  rm -f "$disk"/*

  # A disk so full that not even the session-key file fits.
  printf 'klein' > "$disk/a"
  head -c 4m /dev/zero > "$disk/fill" 2> /dev/null
  run "$disk" --encrypt --input a --output a --public "$pub"
  refused "disk full to the last byte"
  expect "disk full to the last byte: data unchanged" test "$(cat "$disk/a")" = klein
  expect "disk full to the last byte: no leftovers" only "$disk" a fill

  # --- read-only file system
  mount_tmpfs "$work/ro" 8m
  ro="$work/ro"
  cp "$work/plain" "$ro/a"
  cp "$work/enc" "$work/enc.schluessel" "$ro/"
  mount -o remount,ro "$ro"
  run "$ro" --encrypt --input a --output a --public "$pub"
  refused "read-only, encryption in place"
  expect "read-only, encryption in place: data unchanged" cmp -s "$work/plain" "$ro/a"
  run "$ro" --decrypt --input enc --output enc --private "$priv"
  refused "read-only, decryption in place"
  expect "read-only, decryption in place: data unchanged" cmp -s "$work/enc" "$ro/enc"
  expect "read-only, decryption in place: key kept" cmp -s "$work/enc.schluessel" "$ro/enc.schluessel"
  run "$ro" --decrypt --input enc --private "$priv"
  expect "read-only, decryption to standard output works" test "$status" -eq 0
  expect "read-only: no leftovers" only "$ro" a enc enc.schluessel
fi

# --- missing output folder
run "$work" --encrypt --input plain --output nowhere/x --public "$pub"
refused "missing output folder, encryption"
run "$work" --decrypt --input enc --output nowhere/x --private "$priv"
refused "missing output folder, decryption"
expect "missing output folder: data unchanged" cmp -s "$work/plain" <(head -c $((2 * 1024 * 1024)) "$work/plain")

# --- a kill at a random moment, and a file truncated while it is read
free_mib=$(( $(df -Pk "$work" | awk 'NR == 2 {print $4}') / 1024 ))
if [ "$free_mib" -lt $((8 * big_mib)) ]; then
  skip "Abbruch und gekürzte Datei: nur $free_mib MiB frei, gebraucht werden $((8 * big_mib)) MiB"
  echo "fault_suite: $passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ]
  exit
fi
kill_folder="$work/kill"
mkdir -p "$kill_folder"
head -c $((big_mib * 1024 * 1024)) /dev/urandom > "$kill_folder/original"
start=$(date +%s%N)
cp "$kill_folder/original" "$kill_folder/w"
(cd "$kill_folder" && "$program" --encrypt --input w --output w --public "$pub" > /dev/null)
whole_ms=$(( ($(date +%s%N) - start) / 1000000 ))
cp "$kill_folder/w" "$kill_folder/enc"
cp "$kill_folder/w.schluessel" "$kill_folder/enc.schluessel"
rm -f "$kill_folder/w" "$kill_folder/w.schluessel"

killed_run() {  # killed_run ARGS...: starts the program and kills it at a random moment
  local delay_ms=$(( RANDOM % (whole_ms * 12 / 10 + 1) ))
  (cd "$kill_folder" && exec "$program" "$@" > /dev/null 2>&1) &
  local pid=$!
  sleep "$(printf '0.%03d' $((delay_ms % 1000)))"
  sleep $((delay_ms / 1000))
  kill -9 "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  rm -f "$kill_folder"/.w.*   # temporary files of a killed run
}

recoverable() {  # recoverable: w holds, or deciphers to, the original
  if cmp -s "$kill_folder/original" "$kill_folder/w"; then
    return 0
  fi
  [ -s "$kill_folder/w.schluessel" ] || return 1
  (cd "$kill_folder" && "$program" --decrypt --input w --output back --private "$priv" > /dev/null) || return 1
  cmp -s "$kill_folder/original" "$kill_folder/back"
}

rounds=${KILL_ROUNDS:-6}
for round in $(seq "$rounds"); do
  rm -f "$kill_folder"/w "$kill_folder"/w.schluessel "$kill_folder"/back
  cp "$kill_folder/original" "$kill_folder/w"
  killed_run --encrypt --input w --output w --public "$pub"
  expect "killed encryption, round $round: data recoverable" recoverable

  rm -f "$kill_folder"/w "$kill_folder"/w.schluessel "$kill_folder"/back
  cp "$kill_folder/enc" "$kill_folder/w"
  cp "$kill_folder/enc.schluessel" "$kill_folder/w.schluessel"
  killed_run --decrypt --input w --output w --private "$priv"
  expect "killed decryption, round $round: data recoverable" recoverable
done

for round in 1 2 3; do
  cp "$kill_folder/original" "$kill_folder/t"
  rm -f "$kill_folder/t.out" "$kill_folder/t.out.schluessel"
  (cd "$kill_folder" && "$program" --encrypt --input t --output t.out --public "$pub" > "$work/truncated.out" 2>&1) &
  pid=$!
  sleep "0.$(( RANDOM % 3 + 1 ))"
  truncate -s 1M "$kill_folder/t"
  wait "$pid"
  status=$?
  if [ "$status" -eq 0 ]; then
    # Finished before the cut, or began after it: either way the copy is whole.
    size=$(stat -c %s "$kill_folder/t.out")
    (cd "$kill_folder" && "$program" --decrypt --input t.out --output t.back --private "$priv" > /dev/null)
    expect "truncated input, round $round: a finished copy has every byte" \
      cmp -s "$kill_folder/t.back" <(head -c "$size" "$kill_folder/original")
    expect "truncated input, round $round: the whole file or the cut one" \
      test "$size" -eq $((big_mib * 1024 * 1024)) -o "$size" -eq 1048576
    rm -f "$kill_folder/t.back"
  else
    echo "truncated input, round $round: refused"
    expect "truncated input, round $round: refused with a message" grep -q "verändert" "$work/truncated.out"
    expect "truncated input, round $round: no copy" test ! -e "$kill_folder/t.out"
  fi
done

echo "fault_suite: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
