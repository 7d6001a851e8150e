#!/usr/bin/env bash
# Prints the public key of an rsademo public-key file (or private-key file)
# as a PEM public key that OpenSSL reads, using only OpenSSL's command line.
#   contrib/pubkey-to-pem.sh pub.txt > pub.pem
#   openssl pkeyutl -encrypt -pubin -inkey pub.pem -pkeyopt rsa_padding_mode:none ...
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "Aufruf: $0 PUBLIC-KEY-DATEI" >&2
  exit 1
fi
. "$(dirname "$0")/keyfile-values.sh"
values=$(keyfile_values "$1" 2) || exit 1
{ read -r e; read -r n; } <<< "$values"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/key.conf" <<CONF
asn1=SEQUENCE:rsa_public_key
[rsa_public_key]
modulus=INTEGER:$n
publicExponent=INTEGER:$e
CONF
openssl asn1parse -genconf "$work/key.conf" -out "$work/key.der" -noout
openssl rsa -RSAPublicKey_in -inform DER -in "$work/key.der" -pubout -outform PEM 2>/dev/null
