#!/usr/bin/env bash
# Runs that meet and runs that die between their two renames.
#
# The races: two runs on the same files, started after random delays of 0 to
# 100 ms (see run_races). Whatever the interleaving, the outcome must be one
# that the two runs could have had one after the other, a refused run counting
# as not run. Each case lists those outcomes as "A B state": A and B are F
# (said "Fertig!") or R (refused: status 1, a German message on standard
# output, nothing on standard error); the state is what the program itself
# makes of each file afterwards: P1 or P2 (a plain original), enc:P1 or enc:P2
# (deciphers to it with its session-key file); anything else is lost. So no
# run says "Fertig!" over a state that cannot be recovered, and the original
# can always be had back. A second run may wait for the first or be refused
# at once; both are accepted.
#
# The crash window: a run held by strace right after its first rename (the
# session-key file of an in-place encryption, the deciphered data of an
# in-place decryption) and killed there with SIGKILL. The next run in the
# folder finds the killed run's journal and undoes its commit, saying so: after
# an encryption the plain original stays and its new session-key file goes, so
# the next in-place decryption refuses; after a decryption the enciphered file
# is back and the next in-place decryption does it again. The control is a kill
# just before the first rename: every file as before, and the next in-place
# decryption does what it would have done anyway. Either way nothing of the
# killed run is left.
#
#   race_suite.sh RSADEMO DATA-FOLDER [races|crash|all]
# DATA-FOLDER is taken as by the fault suite; the keys here are made afresh.
# RACE_SEED=n replays the delays of an earlier run (the seed is printed),
# RACE_ONLY='case:round' runs just that round, RACE_ROUNDS sets the rounds per
# case, RACE_MEET the moment of the even rounds (see run_races).
set -uo pipefail
program=$(realpath "$1")
[ -d "$2" ] || { echo "race_suite: $2 ist kein Ordner"; exit 2; }
part=${3:-all}
invocation="$0 $*"
rounds=${RACE_ROUNDS:-15}
seed=${RACE_SEED:-$(( ${EPOCHREALTIME/./} % 1000000007 ))}
RANDOM=$seed
mib=20

work=$(mktemp -d "${TMPDIR:-/tmp}/race_suite.XXXXXX") || exit 2
children=()   # timeout(1) processes; each leads its own process group

# children_of PID: the processes PID started, on one line.
children_of() {
  local list
  list=$(cat /proc/"$1"/task/*/children 2> /dev/null)
  # shellcheck disable=SC2086  # one line, one space between the numbers
  echo $list
}

# end_run PID: ends a timeout(1) process. The program at the bottom goes
# first, so that each process above it (strace, timeout) reaps its child and
# ends by itself; nothing is left to init.
end_run() {
  local pid=$1 leaf=$1 next i
  while next=$(children_of "$leaf") && [ -n "$next" ]; do leaf=${next%% *}; done
  [ "$leaf" = "$pid" ] || kill -KILL "$leaf" 2> /dev/null
  for ((i = 0; i < 300; i++)); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.01
  done
  kill -KILL -- "-$pid" 2> /dev/null
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
}

cleanup() {
  exec 2> /dev/null   # no job notices for the runs ended here
  local p
  for p in "${children[@]}"; do end_run "$p"; done
  cd /
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"

echo "race_suite: RACE_SEED=$seed"
free_mib=$(( $(df -Pk "$work" | awk 'NR == 2 {print $4}') / 1024 ))
if [ "$free_mib" -lt $((12 * mib)) ]; then
  skip "Wettläufe und Absturzfenster: nur $free_mib MiB frei in $work, gebraucht werden $((12 * mib)) MiB"
  finish race_suite "RACE_SEED=$seed"
fi

# start TAG COMMAND...: in the background, bounded, with no input; sets pid.
start() {
  local tag=$1
  shift
  timeout -k 2 30 "$@" > "$work/out.$tag" 2> "$work/err.$tag" < /dev/null &
  pid=$!
  children+=("$pid")
}

# judge TAG STATUS: sets verdict to F (said "Fertig!"), R (a proper refusal)
# or X, and said to the last line it printed.
judge() {
  local tag=$1 status=$2
  said=$(tr -d '\000' < "$work/out.$tag" | awk 'NF {line = $0} END {print line}')
  verdict=X
  if [ -s "$work/err.$tag" ]; then
    said="$said [standard error: $(head -c 200 "$work/err.$tag" | tr '\n' ' ')]"
  elif [ "$status" -eq 0 ] && [ "$said" = "Fertig!" ]; then
    verdict=F
  elif [ "$status" -eq 1 ] && ! grep -q 'Fertig!' "$work/out.$tag" && german "$said"; then
    verdict=R
  fi
  [ "$verdict" = X ] && said="$said [status $status]"
}

# german TEXT: a line of one of the program's German messages, not an English one.
german() {
  [ -n "$1" ] || return 1
  grep -qiwE 'the|is|not|cannot|file|error|locked|already|busy' <<< "$1" && return 1
  [[ $1 == *[äöüßÄÖÜ]* ]] || grep -qiwE 'die|der|datei|ist|nicht|bereits|kann|wird|gerade|vorhanden|enthält' <<< "$1"
}

# state_of FILE: what the program makes of FILE now (run in its folder).
state_of() {
  local file=$1
  if [ -s "$file.schluessel" ]; then
    rm -f "$work/back"
    if timeout -k 2 30 "$program" --decrypt --input "$file" --output "$work/back" --private ../priv \
         > /dev/null 2>&1 < /dev/null; then
      cmp -s "$work/back" "$work/P1" && { echo enc:P1; return; }
      cmp -s "$work/back" "$work/P2" && { echo enc:P2; return; }
    fi
    # A session-key file beside data it does not open.
    if cmp -s "$file" "$work/P1"; then echo P1+key; elif cmp -s "$file" "$work/P2"; then echo P2+key; else echo lost; fi
  elif [ ! -e "$file" ]; then
    echo missing
  elif cmp -s "$file" "$work/P1"; then
    echo P1
  elif cmp -s "$file" "$work/P2"; then
    echo P2
  else
    echo lost
  fi
}

# Material: a key pair, two plain originals P1 and P2, and P1 enciphered as E
# with its session-key file K.
cd "$work" || exit 2
if ! timeout -k 2 60 "$program" --new --size 1024 --public pub --private priv < /dev/null > /dev/null 2>&1; then
  fail "a key pair for the races"
  finish race_suite "RACE_SEED=$seed"
fi
head -c $((mib * 1024 * 1024)) /dev/urandom > P1
head -c $((mib * 1024 * 1024)) /dev/urandom > P2
cp P1 E
timeout -k 2 30 "$program" --encrypt --input E --output E --public pub > /dev/null 2>&1 < /dev/null
mv E.schluessel K
mkdir check
cp E check/e
cp K check/e.schluessel
if cmp -s E P1 || ! (cd check && [ "$(state_of e)" = enc:P1 ]); then
  fail "the material: P1 enciphered and deciphered again"
  finish race_suite "RACE_SEED=$seed"
fi
rm -rf check

# setup ITEM...: fills the current folder; name=P1, name=P2 copy an original,
# name=E copies the enciphered original with its session-key file.
setup() {
  local item name what
  for item in "$@"; do
    name=${item%%=*}
    what=${item#*=}
    cp "$work/$what" "$name"
    [ "$what" = E ] && cp "$work/K" "$name.schluessel"
  done
}

enc_in_place="--encrypt --input w --output w --public ../pub"
dec_in_place="--decrypt --input w --output w --private ../priv"
# name | files before | run A | run B | files judged | allowed outcomes
cases=(
  "enc/enc|w=P1|$enc_in_place|$enc_in_place|w|F R enc:P1;R F enc:P1;R R P1"
  "dec/dec|w=E|$dec_in_place|$dec_in_place|w|F R P1;R F P1;R R enc:P1"
  "copy/in-place|a=P1 c=P2|--encrypt --input a --output c --public ../pub|--encrypt --input c --output c --public ../pub|a c|F R P1,enc:P1;F F P1,enc:P1;R F P1,enc:P2;R R P1,P2"
  "enc/dec plain|w=P1|$enc_in_place|$dec_in_place|w|F F P1;F R enc:P1;R R P1"
  "dec/enc enciphered|w=E|$dec_in_place|$enc_in_place|w|F F enc:P1;F R P1;R R enc:P1"
)

pause_ms() { sleep "$(($1 / 1000)).$(printf '%03d' $(($1 % 1000)))"; }

race_round() {  # race_round CASE ROUND START-A START-B (ms after the round begins)
  local name=$1 round=$2 start_a=$3 start_b=$4 label setups args_a args_b files allowed
  IFS='|' read -r label setups args_a args_b files allowed <<< "${cases[$name]}"
  rm -rf "$work/round"
  mkdir "$work/round"
  cd "$work/round" || return
  # shellcheck disable=SC2086
  setup $setups

  # The run that is due first starts first; the other follows after the difference.
  local first=A second=B first_delay=$start_a gap=$((start_b - start_a))
  if [ "$start_b" -lt "$start_a" ]; then first=B second=A first_delay=$start_b gap=$((start_a - start_b)); fi
  local -A pid_of args_of=([A]=$args_a [B]=$args_b) status_of verdict_of said_of
  pause_ms "$first_delay"
  # shellcheck disable=SC2086
  start "$first" "$program" ${args_of[$first]}
  pid_of[$first]=$pid
  pause_ms "$gap"
  local overlapped=1
  kill -0 "${pid_of[$first]}" 2> /dev/null || overlapped=0
  local second_began=${EPOCHREALTIME/./}
  # shellcheck disable=SC2086
  start "$second" "$program" ${args_of[$second]}
  pid_of[$second]=$pid
  local who status last first_end
  wait -n -p who "${pid_of[A]}" "${pid_of[B]}"
  status=$?
  first_end=${EPOCHREALTIME/./}
  if [ "$who" = "${pid_of[A]}" ]; then last=B; else last=A; fi
  [ "$last" = A ] && status_of[B]=$status || status_of[A]=$status
  wait "${pid_of[$last]}"
  status_of[$last]=$?
  children=()

  local tag
  for tag in A B; do
    judge "$tag" "${status_of[$tag]}"
    verdict_of[$tag]=$verdict
    said_of[$tag]=$said
    case $verdict in
      F) fertig[$name]=$(( ${fertig[$name]} + 1 )) ;;
      R) refusals[$name]=$(( ${refusals[$name]} + 1 )) ;;
    esac
  done
  # With a lock, a run that began well before the other ended (20 ms is more
  # than a refusal at once takes) and ended after it has waited for it.
  if [ "$overlapped" -eq 1 ] && [ "$last" = "$second" ] && [ $((first_end - second_began)) -ge 20000 ]; then
    waits[$name]=$(( ${waits[$name]} + 1 ))
  fi

  local file state=""
  for file in $files; do state="$state${state:+,}$(state_of "$file")"; done
  local outcome="${verdict_of[A]} ${verdict_of[B]} $state"
  if [[ ";$allowed;" == *";$outcome;"* ]]; then
    pass
  else
    local why="no order of the two runs gives this: they interleaved"
    [[ "${verdict_of[A]}${verdict_of[B]}" == *X* ]] && why="a run neither said Fertig! nor refused properly"
    [[ ",$state," == *+key,* ]] && why="a session-key file beside data it does not open"
    [[ ",$state," == *,lost,* || ",$state," == *,missing,* ]] && why="DATA LOST"
    fail "race $label, round $round (A started at $start_a ms, B at $start_b ms): outcome \"$outcome\" ($why); allowed \"$allowed\"
    A: ${args_a} -> ${said_of[A]}
    B: ${args_b} -> ${said_of[B]}
    replay: RACE_SEED=$seed RACE_ONLY='$label:$round' RACE_MEET=${meet[$name]} $invocation"
  fi
  cd "$work" || return
}

# solo_ms CASE: how long run A of CASE takes alone; fails the case if A does not say "Fertig!".
solo_ms() {
  local label setups args_a rest
  IFS='|' read -r label setups args_a rest <<< "${cases[$1]}"
  rm -rf "$work/round"
  mkdir "$work/round"
  cd "$work/round" || return
  # shellcheck disable=SC2086
  setup $setups
  local began=${EPOCHREALTIME/./}
  # shellcheck disable=SC2086
  timeout -k 2 30 "$program" $args_a > "$work/out.solo" 2> "$work/err.solo" < /dev/null
  judge solo $?
  solo=$(( (${EPOCHREALTIME/./} - began) / 1000 ))
  cd "$work" || return
  [ "$verdict" = F ] || { fail "race $label: run A alone says \"$said\""; return 1; }
}

# Odd rounds start both runs within 100 ms of each other. Even rounds start B
# 0 to 100 ms after RACE_MEET ms after A (by default A's time alone less
# 100 ms), so that B makes its checks while A renames its files near its end:
# there lie the windows between one run's check and the other's rename.
run_races() {
  declare -gA fertig refusals waits meet played
  local i round label delay_a delay_b base summary="" all_fertig=0 all_refused=0 all_waited=0
  for i in "${!cases[@]}"; do
    label=${cases[$i]%%|*}
    fertig[$i]=0
    refusals[$i]=0
    waits[$i]=0
    played[$i]=0
    [ -z "${RACE_ONLY:-}" ] || [ "${RACE_ONLY%:*}" = "$label" ] || continue
    if [ -n "${RACE_MEET:-}" ]; then
      meet[$i]=$RACE_MEET
    elif solo_ms "$i"; then
      meet[$i]=$(( solo > 100 ? solo - 100 : 0 ))
    else
      continue
    fi
    for round in $(seq "$rounds"); do
      delay_a=$((RANDOM % 101))
      delay_b=$((RANDOM % 101))
      base=0
      [ $((round % 2)) -eq 0 ] && base=$((delay_a + meet[$i]))
      [ -z "${RACE_ONLY:-}" ] || [ "$RACE_ONLY" = "$label:$round" ] || continue
      race_round "$i" "$round" "$delay_a" $((base + delay_b))
      played[$i]=$((played[$i] + 1))
    done
    summary="$summary${summary:+; }$label: ${played[$i]} rounds, ${fertig[$i]} Fertig!, ${refusals[$i]} refused, ${waits[$i]} waited"
    all_fertig=$((all_fertig + fertig[$i]))
    all_refused=$((all_refused + refusals[$i]))
    all_waited=$((all_waited + waits[$i]))
  done
  echo "race table, two runs a round, $mib MiB, delays 0-100 ms" \
    "(waited: began 20 ms or more before the other ended, and ended after it): $summary;" \
    "all: $all_fertig Fertig!, $all_refused refused, $all_waited waited"
}

# crash NAME DIRECTION MOMENT: DIRECTION enc or dec (in place), MOMENT window
# (just after the first rename) or start (just before it).
crash() {
  local name=$1 direction=$2 moment=$3
  rm -rf "$work/crash"
  mkdir "$work/crash"
  cd "$work/crash" || return
  local -a args
  if [ "$direction" = enc ]; then
    setup w=P1
    args=(--encrypt --input w --output w --public ../pub)
  else
    setup w=E
    args=(--decrypt --input w --output w --private ../priv)
  fi
  local inode hold=delay_exit
  inode=$(stat -c %i w)
  [ "$moment" = start ] && hold=delay_enter
  rm -f "$work/strace.log"
  # Every rename is held for 4 s, long enough to be caught at the first one.
  start crash strace -f -qq -o "$work/strace.log" -e trace=rename,renameat,renameat2 \
    -e "inject=rename,renameat,renameat2:$hold=4000000" "$program" "${args[@]}"
  local tracer=$pid reached=0 i now
  for ((i = 0; i < 1500; i++)); do
    case $moment/$direction in
      start/*) grep -q rename "$work/strace.log" 2> /dev/null && reached=1 ;;
      window/enc) [ -e w.schluessel ] && reached=1 ;;
      window/dec) now=$(stat -c %i w 2> /dev/null) && [ "$now" != "$inode" ] && reached=1 ;;
    esac
    [ "$reached" -eq 1 ] && break
    kill -0 "$tracer" 2> /dev/null || break
    sleep 0.01
  done
  local strace_pid traced
  strace_pid=$(children_of "$tracer")
  traced=$(children_of "${strace_pid:-0}")
  end_run "$tracer"   # SIGKILL for the program; strace and timeout follow it
  children=()
  if [ "$reached" -ne 1 ] || [ -z "$traced" ]; then
    fail "$name: the run was not caught at its first rename ($(tr '\n' ' ' < "$work/strace.log"))"
    cd "$work" || return
    return
  fi
  pass

  # What the kill left.
  if [ "$moment/$direction" = start/dec ]; then
    expect "$name: the enciphered file unchanged" cmp -s w "$work/E"
    expect "$name: its session-key file unchanged" cmp -s w.schluessel "$work/K"
  else
    expect "$name: the data file holds the plain original" cmp -s w "$work/P1"
  fi
  [ "$moment/$direction" = window/enc ] && expect "$name: killed with the session-key file in place" test -e w.schluessel
  [ "$moment/$direction" = start/enc ] && expect "$name: no session-key file" test ! -e w.schluessel
  local had_key=0
  if [ -e w.schluessel ]; then had_key=1; cp w.schluessel "$work/key.before"; fi

  # The next natural command: an in-place decryption.
  timeout -k 2 30 "$program" --decrypt --input w --output w --private ../priv \
    > "$work/out.next" 2> "$work/err.next" < /dev/null
  judge next $?
  # Between the renames the killed run left its journal: the next run in the
  # folder undoes the cut-off commit first and says so in one line.
  if [ "$moment" = window ]; then
    expect "$name: the next run undoes the cut-off commit and says so" \
      grep -q '^Ein abgebrochener Aufruf (Prozess [0-9]*) im Ordner \. wurde rückgängig gemacht\.$' "$work/out.next"
  fi
  if [ "$moment/$direction" = start/dec ] || [ "$moment/$direction" = window/dec ]; then
    expect "$name: the next in-place decryption says Fertig! ($said)" test "$verdict" = F
    expect "$name: and gives the original" cmp -s w "$work/P1"
    expect "$name: and removes the session-key file" test ! -e w.schluessel
  else
    expect "$name: the next in-place decryption refuses ($said)" test "$verdict" = R
    expect "$name: the data file still holds the plain original" cmp -s w "$work/P1"
    expect "$name: no session-key file (a new one goes with its commit)" test ! -e w.schluessel
  fi
  expect "$name: nothing of the killed run is left" test -z "$(ls -A | grep -v '^w$' | grep -v '^w\.schluessel$')"
  cd "$work" || return
}

run_crashes() {
  if ! command -v strace > /dev/null; then
    skip "Absturzfenster: strace ist nicht installiert"
    return
  fi
  if ! timeout -k 2 10 strace -qq -o /dev/null -e trace=rename -e inject=rename:delay_exit=1 true 2> /dev/null; then
    skip "Absturzfenster: strace kann hier keine Prozesse verfolgen oder keine Verzögerung einfügen"
    return
  fi
  crash "encryption killed between its renames" enc window
  crash "decryption killed between its renames" dec window
  crash "encryption killed before its first rename" enc start
  crash "decryption killed before its first rename" dec start
}

case $part in
  races) run_races ;;
  crash) run_crashes ;;
  all) run_races; run_crashes ;;
  *) echo "race_suite: races, crash oder all, nicht $part"; exit 2 ;;
esac
finish race_suite "RACE_SEED=$seed"
