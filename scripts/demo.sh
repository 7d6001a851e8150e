#!/usr/bin/env bash
# A short demonstration: a 2048-bit key pair, a file enciphered and
# deciphered back into a copy, and the proof that the copy is the original.
set -euo pipefail
program=$(realpath "${1:-build/rsademo}")
mkdir -p demo
cd demo
# The key pair is made afresh too: rsademo would ask before replacing it.
rm -f pub.txt priv.txt beispiel.txt beispiel.txt.schluessel beispiel-original.txt beispiel-zurueck.txt

step() { printf '\n\033[1m$ %s\033[0m\n' "$*"; "$@"; }

step "$program" --new --size 2048 --public pub.txt --private priv.txt
printf 'RSA ist schön, aber nur zum Lernen.\nZeile zwei.\n' > beispiel.txt
cp beispiel.txt beispiel-original.txt
step "$program" --encrypt --input beispiel.txt --output beispiel.txt --public pub.txt
step od -A d -t x1 -N 32 beispiel.txt
step "$program" --decrypt --input beispiel.txt --output beispiel-zurueck.txt --private priv.txt
step cat beispiel-zurueck.txt
step cmp beispiel-original.txt beispiel-zurueck.txt
echo "Die entschlüsselte Kopie gleicht dem Original Byte für Byte."
