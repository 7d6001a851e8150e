#!/usr/bin/env bash
# Measures rsademo beside OpenSSL in one run and prints a Markdown table:
# ARC4 over memory, a 1 GiB file into a copy and in place, key generation,
# the private-key operation, and peak memory. Whole-process figures
# alternate the two commands and quote medians.
#   scripts/bench.sh BUILD_DIR     (RUNS=11 KEY_RUNS=11 FILE_MIB=1024 to change)
set -euo pipefail
export LC_ALL=C
build=$(realpath "${1:-build-bench}")
program="$build/rsademo"
runs=${RUNS:-5}
key_runs=${KEY_RUNS:-11}
file_mib=${FILE_MIB:-1024}
ossl_legacy=(-provider legacy -provider default)
work=$(mktemp -d "${TMPDIR:-/tmp}/rsademo-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
seconds() {  # seconds COMMAND...: wall time of one run
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s%N)
  printf '%.3f\n' "$(echo "scale=4; ($end - $start) / 1000000000" | bc)"
}
ratio() { printf '%.2f' "$(echo "scale=4; $1 / $2" | bc)"; }
rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "Prozessor: ${cpu:-unbekannt}, $(nproc) Kerne; $(openssl version)" >&2

# --- ARC4 over memory
echo "ARC4 im Speicher ..." >&2
ours=$("$build/bench/arc4_bench" --benchmark_filter='Arc4LongBuffer/16777216' --benchmark_format=csv 2> /dev/null |
  awk -F, '/Arc4LongBuffer/ {printf "%.0f", $6 / 1e6}')
theirs=$(openssl speed -evp rc4 "${ossl_legacy[@]}" -seconds 3 2> /dev/null |
  awk '/^RC4/ {sub(/k$/, "", $NF); printf "%.0f", $NF * 1000 / 1e6}')
row "ARC4 über Speicher (256 verworfen, 16 MiB Puffer)" "$ours MB/s" "$theirs MB/s (openssl speed -evp rc4, 16 KiB)" \
  "$(ratio "$ours" "$theirs")" "≥ 1.0"

# --- a file of FILE_MIB MiB
echo "Datei mit $file_mib MiB ..." >&2
"$program" --new --size 2048 --public pub --private priv > /dev/null
head -c $((file_mib * 1024 * 1024)) /dev/urandom > data
cp data inplace
key=000102030405060708090a0b0c0d0e0f
copy_ours=() copy_theirs=() inplace_ours=()
for run in $(seq "$runs"); do
  rm -f copy copy.schluessel
  copy_ours+=("$(seconds "$program" --encrypt --input data --output copy --public pub)")
  rm -f ossl
  copy_theirs+=("$(seconds openssl enc -rc4 "${ossl_legacy[@]}" -K "$key" -nosalt -in data -out ossl)")
  rm -f inplace.schluessel
  inplace_ours+=("$(seconds "$program" --encrypt --input inplace --output inplace --public pub)")
done
co=$(printf '%s\n' "${copy_ours[@]}" | median)
ct=$(printf '%s\n' "${copy_theirs[@]}" | median)
io=$(printf '%s\n' "${inplace_ours[@]}" | median)
row "$file_mib MiB in eine Kopie, ganzer Prozess (Median von $runs)" "$co s" "$ct s (openssl enc -rc4)" "$(ratio "$co" "$ct")" "≤ 1.0"
row "$file_mib MiB an Ort und Stelle (Median von $runs)" "$io s" "$ct s (openssl enc -rc4)" "$(ratio "$io" "$ct")" "≤ 1.2"

# --- peak memory
rm -f copy copy.schluessel
enc_kb=$(/usr/bin/time -f %M "$program" --encrypt --input data --output copy --public pub 2>&1 > /dev/null | tail -n 1)
dec_kb=$(/usr/bin/time -f %M "$program" --decrypt --input copy --private priv 2>&1 > /dev/null | tail -n 1)
row "Spitzenspeicher, $file_mib MiB verschlüsseln" "$((enc_kb / 1024)) MiB" "" "" "≤ 32 MiB"
row "Spitzenspeicher, $file_mib MiB auf die Standardausgabe entschlüsseln" "$((dec_kb / 1024)) MiB" "" "" "≤ 32 MiB"
rm -f data copy copy.schluessel inplace inplace.schluessel ossl

# --- key generation
for bits in 2048 4096; do
  echo "Schlüsselerzeugung $bits Bit ..." >&2
  ours=() theirs=()
  for run in $(seq "$key_runs"); do
    ours+=("$(seconds "$program" --new --size "$bits" --public kp --private kk)")
    theirs+=("$(seconds openssl genrsa -out kg.pem "$bits")")
  done
  o=$(printf '%s\n' "${ours[@]}" | median)
  t=$(printf '%s\n' "${theirs[@]}" | median)
  row "Schlüsselpaar $bits Bit (Median von $key_runs)" "$o s" "$t s (openssl genrsa)" "$(ratio "$o" "$t")" "≤ 0.5"
done

# --- private-key operation, 2048 bits, in the interactive mode
echo "Private-Key-Operation ..." >&2
count=3000
awk -v n="$count" 'BEGIN {srand(7); for (k = 0; k < n; k++) {s = int(1 + rand() * 9); for (d = 0; d < 600; d++) s = s int(rand() * 10); print s}}' > numbers
"$program" --encrypt --public pub < numbers | tail -n +3 > ciphers
t=$(seconds sh -c "\"$program\" --decrypt --private priv < ciphers")
ours=$(printf '%.0f' "$(echo "scale=2; $count / $t" | bc)")
theirs=$(openssl speed -seconds 3 rsa2048 2> /dev/null | awk '/^rsa 2048/ {print $6}')
row "Private-Key-Operation 2048 Bit, Zahlen je Sekunde im interaktiven Modus" "$ours/s" "$theirs/s (openssl speed rsa2048, sign/s)" \
  "$(ratio "$ours" "$theirs")" "≥ 0.75"

echo
echo "Gemessen am $(date +%F) auf ${cpu:-unbekannt} ($(nproc) Kerne), $(openssl version | cut -d' ' -f1-2)."
echo
echo "| Messung | rsademo | OpenSSL | Verhältnis | Ziel |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
