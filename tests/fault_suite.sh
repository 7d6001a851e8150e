#!/usr/bin/env bash
# Faults from outside: a full disk, a read-only file system, a missing
# folder, a kill at any moment, a file cut or grown while it is read.
# Whatever happens, the data stays recoverable with the program itself and a
# failure is never reported as success.
#   fault_suite.sh PART RSADEMO DATA-FOLDER [MIB-FOR-THE-KILL-TEST]
# PART is one of: paths, tmpfs, kills, changes, recovery. A part that cannot run on this
# host says why and ends with status 77 (skipped).
# The kill rounds draw their delays from FAULT_SEED (printed; set it, and
# FAULT_WHOLE_MS, to replay a run); KILL_ROUNDS sets their number.
set -uo pipefail
part=$1
program=$(realpath "$2")
data=$(realpath "$3")
big_mib=${4:-256}
work=$(mktemp -d)
mounts=()
background=()
cleanup() {
  for pid in "${background[@]}"; do kill -9 "$pid" 2> /dev/null; wait "$pid" 2> /dev/null; done
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"

cp "$data/key512.pub" "$data/key512.priv" "$work/"
pub="$work/key512.pub"
priv="$work/key512.priv"
# The random source's lines for the session key of a 512-bit key.
random=$'\nGeneriere Zufall: Bewegen Sie die Maus, tippen Sie, arbeiten Sie mit dem PC und benutzen Sie die Festplatte.\n********\n'

# Every wait for the program is bounded: a run that hangs is killed and fails.
limit=${FAULT_TIMEOUT:-300}
bounded() { timeout -k 5 "$limit" "$@"; }

# wait_bounded PID NAME: waits for a background run; sets status.
wait_bounded() {
  local pid=$1 deadline=$((SECONDS + limit))
  while kill -0 "$pid" 2> /dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
  if kill -0 "$pid" 2> /dev/null; then
    kill -9 "$pid"
    fail "$2: did not end within $limit s, killed"
  fi
  wait "$pid"
  status=$?
  background=()
}

# run FOLDER ARGS...: the program in FOLDER; sets out, err and status.
run() {
  local folder=$1
  shift
  (cd "$folder" && bounded "$program" "$@" > "$work/stdout" 2> "$work/stderr" < /dev/null)
  status=$?
  out=$(tr -d '\000' < "$work/stdout")
  err=$(cat "$work/stderr")
}

# refused NAME OUTPUT: status 1, exactly this output (its last line break
# aside), nothing on standard error.
refused() {
  expect "$1: status 1 (got $status)" test "$status" -eq 1
  if [ "$out" = "$2" ]; then pass; else fail "$1: output"$'\n'"  expected: $2"$'\n'"  got:      $out"; fi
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

free_mib() { echo $(( $(df -Pk "$work" | awk 'NR == 2 {print $4}') / 1024 )); }

# Material: a 2 MiB plain file and its enciphered form with its key, and
# copies that no run touches, to compare with.
material() {
  head -c $((2 * 1024 * 1024)) /dev/urandom > "$work/plain"
  cp "$work/plain" "$work/enc"
  (cd "$work" && bounded "$program" --encrypt --input enc --output enc --public key512.pub > /dev/null)
  mkdir "$work/pristine"
  cp "$work/plain" "$work/enc" "$work/enc.schluessel" "$work/pristine/"
}

part_paths() {
  material
  run "$work" --encrypt --input plain --output nowhere/x --public "$pub"
  refused "missing output folder, encryption" "${random}Die Datei nowhere/x kann nicht angelegt werden! (Grund: nicht vorhanden)"
  run "$work" --decrypt --input enc --output nowhere/x --private "$priv"
  refused "missing output folder, decryption" "Die Datei nowhere/x kann nicht angelegt werden! (Grund: nicht vorhanden)"
  expect "missing output folder: plain file unchanged" cmp -s "$work/pristine/plain" "$work/plain"
  expect "missing output folder: enciphered file unchanged" cmp -s "$work/pristine/enc" "$work/enc"
  expect "missing output folder: key kept" cmp -s "$work/pristine/enc.schluessel" "$work/enc.schluessel"
  expect "missing output folder: none made" test ! -e "$work/nowhere"
}

part_tmpfs() {
  if [ "$(id -u)" -ne 0 ]; then
    skip "voller Datenträger und schreibgeschütztes Dateisystem: nur root kann tmpfs einhängen"
    return
  fi
  if ! mount_tmpfs "$work/full" 3m; then
    skip "voller Datenträger und schreibgeschütztes Dateisystem: tmpfs lässt sich hier nicht einhängen"
    return
  fi
  material
  local p="$work/pristine"
  # --- full disk: the 2 MiB file fits, a second copy of it does not.
  disk="$work/full"
  cp "$p/plain" "$disk/a"
  run "$disk" --encrypt --input a --output a --public "$pub"
  refused "full disk, encryption in place" "${random}Die Datei a konnte nicht vollständig geschrieben werden! (Grund: kein Platz auf dem Datenträger)"
  expect "full disk, encryption in place: data unchanged" cmp -s "$p/plain" "$disk/a"
  expect "full disk, encryption in place: no leftovers" only "$disk" a

  run "$disk" --encrypt --input a --output b --public "$pub"
  refused "full disk, encryption into a copy" "${random}Die Datei b konnte nicht vollständig geschrieben werden! (Grund: kein Platz auf dem Datenträger)"
  expect "full disk, encryption into a copy: data unchanged" cmp -s "$p/plain" "$disk/a"
  expect "full disk, encryption into a copy: no leftovers" only "$disk" a
  rm -f "$disk/a"

  cp "$p/enc" "$p/enc.schluessel" "$disk/"
  run "$disk" --decrypt --input enc --output enc --private "$priv"
  refused "full disk, decryption in place" "Die Datei enc konnte nicht vollständig geschrieben werden! (Grund: kein Platz auf dem Datenträger)"
  expect "full disk, decryption in place: data unchanged" cmp -s "$p/enc" "$disk/enc"
  expect "full disk, decryption in place: key kept" cmp -s "$p/enc.schluessel" "$disk/enc.schluessel"
  expect "full disk, decryption in place: no leftovers" only "$disk" enc enc.schluessel

  run "$disk" --decrypt --input enc --output copy --private "$priv"
  refused "full disk, decryption into a copy" "Die Datei copy konnte nicht vollständig geschrieben werden! (Grund: kein Platz auf dem Datenträger)"
  expect "full disk, decryption into a copy: data unchanged" cmp -s "$p/enc" "$disk/enc"
  expect "full disk, decryption into a copy: no leftovers" only "$disk" enc enc.schluessel
  rm -f "$disk"/*

  # A disk so full that not even the first new file fits.
  printf 'klein' > "$disk/a"
  head -c 4m /dev/zero > "$disk/fill" 2> /dev/null
  run "$disk" --encrypt --input a --output a --public "$pub"
  refused "disk full to the last byte" "${random}Die Datei a konnte nicht vollständig geschrieben werden! (Grund: kein Platz auf dem Datenträger)"
  expect "disk full to the last byte: data unchanged" test "$(cat "$disk/a")" = klein
  expect "disk full to the last byte: no leftovers" only "$disk" a fill

  # --- read-only file system
  if ! mount_tmpfs "$work/ro" 8m; then
    fail "read-only: the second tmpfs cannot be mounted"
    return
  fi
  ro="$work/ro"
  cp "$p/plain" "$ro/a"
  cp "$p/enc" "$p/enc.schluessel" "$ro/"
  mount -o remount,ro "$ro"
  run "$ro" --encrypt --input a --output a --public "$pub"
  refused "read-only, encryption in place" "${random}Die Datei a kann nicht angelegt werden! (Grund: Dateisystem nur lesbar)"
  expect "read-only, encryption in place: data unchanged" cmp -s "$p/plain" "$ro/a"
  run "$ro" --decrypt --input enc --output enc --private "$priv"
  refused "read-only, decryption in place" "Die Datei enc kann nicht angelegt werden! (Grund: Dateisystem nur lesbar)"
  expect "read-only, decryption in place: data unchanged" cmp -s "$p/enc" "$ro/enc"
  expect "read-only, decryption in place: key kept" cmp -s "$p/enc.schluessel" "$ro/enc.schluessel"
  run "$ro" --decrypt --input enc --private "$priv"
  expect "read-only, decryption to standard output works" test "$status" -eq 0
  expect "read-only, decryption to standard output: every byte" \
    cmp -s "$p/plain" <(head -c $((2 * 1024 * 1024)) "$work/stdout")
  expect "read-only: no leftovers" only "$ro" a enc enc.schluessel
}

# large_material MIB: in a folder of its own, original, and enc with its
# key. Sets whole_ms, the time of one whole encryption.
large_material() {
  folder="$work/large"
  mkdir -p "$folder"
  head -c $(($1 * 1024 * 1024)) /dev/urandom > "$folder/original"
  local start
  start=$(date +%s%N)
  cp "$folder/original" "$folder/w"
  (cd "$folder" && bounded "$program" --encrypt --input w --output w --public "$pub" > /dev/null)
  whole_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  mv "$folder/w" "$folder/enc"
  mv "$folder/w.schluessel" "$folder/enc.schluessel"
}

part_kills() {
  local need=$((8 * big_mib))
  if [ "$(free_mib)" -lt "$need" ]; then
    skip "Abbruch: nur $(free_mib) MiB frei, gebraucht werden $need MiB"
    return
  fi
  large_material "$big_mib"
  local seed=${FAULT_SEED:-$(( $(date +%s%N) % 1000000007 ))}
  whole_ms=${FAULT_WHOLE_MS:-$whole_ms}
  RANDOM=$seed
  echo "kills: FAULT_SEED=$seed FAULT_WHOLE_MS=$whole_ms"
  local replay="zum Wiederholen: FAULT_SEED=$seed FAULT_WHOLE_MS=$whole_ms"

  killed_run() {  # killed_run ARGS...: starts the program and kills it after delay_ms
    delay_ms=$(( RANDOM % (whole_ms * 12 / 10 + 1) ))
    (cd "$folder" && exec "$program" "$@" > /dev/null 2>&1) &
    local pid=$!
    background+=("$pid")
    sleep "$(printf '0.%03d' $((delay_ms % 1000)))"
    sleep $((delay_ms / 1000))
    kill -9 "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    background=()
    rm -f "$folder"/.w.*   # temporary files of a killed run
  }

  recoverable() {  # recoverable: w holds, or deciphers to, the original
    if cmp -s "$folder/original" "$folder/w"; then
      return 0
    fi
    [ -s "$folder/w.schluessel" ] || return 1
    (cd "$folder" && bounded "$program" --decrypt --input w --output back --private "$priv" > /dev/null) || return 1
    cmp -s "$folder/original" "$folder/back"
  }

  local rounds=${KILL_ROUNDS:-6} round
  for round in $(seq "$rounds"); do
    rm -f "$folder"/w "$folder"/w.schluessel "$folder"/back
    cp "$folder/original" "$folder/w"
    killed_run --encrypt --input w --output w --public "$pub"
    expect "killed encryption, round $round, killed after $delay_ms ms ($replay)" recoverable

    rm -f "$folder"/w "$folder"/w.schluessel "$folder"/back
    cp "$folder/enc" "$folder/w"
    cp "$folder/enc.schluessel" "$folder/w.schluessel"
    killed_run --decrypt --input w --output w --private "$priv"
    expect "killed decryption, round $round, killed after $delay_ms ms ($replay)" recoverable
  done
}

# held_run CHANGE INPUT ARGS...: runs the program in $folder, stops it while
# it is reading INPUT (after a first piece, before the last), applies CHANGE
# to INPUT, and lets it go on. Sets out, err, status and caught.
held_run() {
  local change=$1 input=$2
  shift 2
  local size pid fd pos state
  size=$(stat -c %s "$folder/$input")
  caught=0
  (cd "$folder" && exec "$program" "$@" > "$work/stdout" 2> "$work/stderr" < /dev/null) &
  pid=$!
  background+=("$pid")
  local deadline=$((SECONDS + limit))
  while [ "$caught" -eq 0 ] && [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2> /dev/null; do
    for fd in /proc/"$pid"/fd/*; do
      [[ "$fd" -ef "$folder/$input" ]] || continue
      kill -STOP "$pid" 2> /dev/null || break
      # The signal lands at the next return from the kernel: wait for it.
      for _ in $(seq 2000); do
        state=$(cat "/proc/$pid/stat" 2> /dev/null) || break
        state=${state##*) }
        case "${state%% *}" in T | t | Z | X) break ;; esac
      done
      pos=$(awk '/^pos:/ {print $2}' "/proc/$pid/fdinfo/${fd##*/}" 2> /dev/null)
      if [ -n "$pos" ] && [ "$pos" -gt 0 ] && [ "$pos" -lt "$size" ]; then
        case "$change" in
          cut) truncate -s 1M "$folder/$input" ;;
          grow) printf 'x' >> "$folder/$input" ;;
        esac
        caught=1
        echo "$change: stopped at byte $pos of $size"
      fi
      kill -CONT "$pid"
      break
    done
  done
  wait_bounded "$pid" "$*"
  out=$(tr -d '\000' < "$work/stdout")
  err=$(cat "$work/stderr")
}

part_changes() {
  # Several pieces of 10 MiB, so that a run can be caught between two reads.
  local mib=64
  local need=$((4 * mib))
  if [ ! -d /proc/self/fdinfo ]; then
    skip "Veränderte Eingabe: /proc fehlt, ein laufendes Lesen lässt sich nicht beobachten"
    return
  fi
  if [ "$(free_mib)" -lt "$need" ]; then
    skip "Veränderte Eingabe: nur $(free_mib) MiB frei, gebraucht werden $need MiB"
    return
  fi
  large_material "$mib"
  # A machine may be too fast to be caught once; a few tries each.
  local try
  for try in 1 2 3 4 5; do
    cp "$folder/original" "$folder/t"
    held_run cut t --encrypt --input t --output t.out --public "$pub"
    [ "$caught" -eq 1 ] && break
  done
  if [ "$caught" -eq 1 ]; then
    refused "input cut while it is read" "${random}Die Datei t wurde während der Verarbeitung verändert!"
    expect "input cut while it is read: no copy, no leftovers" only "$folder" enc enc.schluessel original t
  else
    fail "input cut while it is read: the run was never caught reading ($try tries)"
  fi
  rm -f "$folder"/t "$folder"/t.out "$folder"/t.out.schluessel "$folder"/.t*

  for try in 1 2 3 4 5; do
    cp "$folder/enc" "$folder/e"
    cp "$folder/enc.schluessel" "$folder/e.schluessel"
    held_run grow e --decrypt --input e --output e.out --private "$priv"
    [ "$caught" -eq 1 ] && break
  done
  if [ "$caught" -eq 1 ]; then
    refused "input grown while it is read" "Die Datei e wurde während der Verarbeitung verändert!"
    expect "input grown while it is read: key kept" cmp -s "$folder/enc.schluessel" "$folder/e.schluessel"
    expect "input grown while it is read: no copy, no leftovers" \
      only "$folder" enc enc.schluessel original e e.schluessel
  else
    fail "input grown while it is read: the run was never caught reading ($try tries)"
  fi
}

# Exhaustive kills: each road is killed with SIGKILL at each of its calls
# that change a name (rename, link, unlink, chmod, sync), in turn; the next
# run in the folder, which recovers what it left, is killed too at each of
# its first such calls, and then a run is let through. After that the data
# are the original or decipher to it, a key pair is one pair (the old or the
# new), and nothing of the killed runs is left.
part_recovery() {
  if ! timeout -k 2 10 strace -qq -o /dev/null -e inject=renameat:signal=SIGKILL:when=9 true 2> /dev/null; then
    skip "recovery: strace is missing or may not inject signals here"
    return
  fi
  local folder="$work/r" kills=0 recoveries=0
  # killed_at CALL N FOLDER ARGS...: the program killed as it enters its Nth
  # CALL; status 137 when the kill came.
  killed_at() {
    local call=$1 n=$2 where=$3
    shift 3
    (cd "$where" && bounded strace -f -qq -o /dev/null -e trace="$call" -e "inject=$call:signal=SIGKILL:when=$n" \
      "$program" "$@" > /dev/null 2>&1 < <(printf 'j\nj\n'))
    status=$?
  }
  setup() {  # the folder as each road finds it
    rm -rf "$folder" && mkdir -p "$folder/b"
    cp "$pub" "$priv" "$folder/"
    cp "$pub" "$folder/pub" && cp "$priv" "$folder/b/priv"
    printf 'Ein Brief, der nicht verloren gehen darf.\n' > "$folder/original"
    cp "$folder/original" "$folder/w"
    (cd "$folder" && bounded "$program" --encrypt --input original --output e --public key512.pub > /dev/null)
    cp "$folder/e" "$folder/c" && printf 'alte Kopie\n' > "$folder/copy"
  }
  whole() {  # whole ROAD: nothing of what the road works on is lost
    case "$1" in
      encrypt|decrypt)
        if ! cmp -s "$folder/original" "$folder/w"; then
          [ -s "$folder/w.schluessel" ] || return 1
          (cd "$folder" && bounded "$program" --decrypt --input w --output back --private key512.priv > /dev/null) || return 1
          cmp -s "$folder/original" "$folder/back" || return 1
          rm -f "$folder/back"
        fi ;;
      copy)
        cmp -s "$folder/original" "$folder/copy" || [ "$(cat "$folder/copy")" = "alte Kopie" ] || return 1
        cmp -s "$folder/e" "$folder/c" || return 1 ;;
      pair)
        rm -f "$folder/p.txt" "$folder/p.enc" "$folder/p.enc.schluessel" "$folder/p.out"
        printf 'Probe\n' > "$folder/p.txt"
        (cd "$folder" && bounded "$program" --encrypt --input p.txt --output p.enc --public pub > /dev/null &&
          bounded "$program" --decrypt --input p.enc --output p.out --private b/priv > /dev/null) || return 1
        cmp -s "$folder/p.txt" "$folder/p.out" || return 1
        rm -f "$folder/p.txt" "$folder/p.enc" "$folder/p.enc.schluessel" "$folder/p.out" ;;
    esac
    # Nothing of a killed run stays, and no journal was set aside.
    [ -z "$(cd "$folder" && ls -A | grep '^\.' ; cd "$folder/b" && ls -A | grep '^\.')" ]
  }
  local road call n m
  for road in encrypt decrypt copy pair; do
    local args
    case "$road" in
      encrypt) args=(--encrypt --input w --output w --public key512.pub) ;;
      decrypt) args=(--decrypt --input w --output w --private key512.priv) ;;
      copy) args=(--decrypt --input c --output copy --private key512.priv) ;;
      pair) args=(--new --size 64 --public pub --private b/priv) ;;
    esac
    for call in renameat linkat unlinkat fchmod fsync; do
      for n in $(seq 1 40); do
        setup
        [ "$road" = decrypt ] && mv "$folder/e" "$folder/w" && cp "$folder/w" "$folder/e" &&
          cp "$folder/e.schluessel" "$folder/w.schluessel"
        killed_at "$call" "$n" "$folder" "${args[@]}"
        [ "$status" -eq 137 ] || break
        kills=$((kills + 1))
        # The recovering run (an encryption of another file in each folder),
        # itself killed at its first renames and removals.
        for m in 1 2 3; do
          killed_at "renameat,unlinkat" "$m" "$folder" --encrypt --input original --output o2 --public key512.pub
          [ "$status" -eq 137 ] && kills=$((kills + 1)) && recoveries=$((recoveries + 1))
        done
        (cd "$folder" && bounded "$program" --encrypt --input original --output o2 --public key512.pub > /dev/null 2>&1)
        (cd "$folder/b" && bounded "$program" --encrypt --input ../original --output o2 --public ../key512.pub > /dev/null 2>&1)
        rm -f "$folder/o2" "$folder/o2.schluessel" "$folder/b/o2" "$folder/b/o2.schluessel"
        expect "$road killed at $call $n: nothing lost" whole "$road"
      done
    done
  done
  echo "recovery: $kills kills, $recoveries of them while recovering"
}

case "$part" in
  recovery) part_recovery ;;
  paths) part_paths ;;
  tmpfs) part_tmpfs ;;
  kills) part_kills ;;
  changes) part_changes ;;
  *) echo "unbekannter Teil: $part"; exit 2 ;;
esac
finish "fault_suite $part"
