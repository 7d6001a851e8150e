#!/usr/bin/env bash
# Prints the private key of an rsademo private-key file as a PEM RSA key
# (PKCS #1) that OpenSSL reads, using only OpenSSL's command line and bc.
#   contrib/privkey-to-pem.sh priv.txt > priv.pem
#   openssl rsa -check -noout -in priv.pem
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "Aufruf: $0 PRIVATE-KEY-DATEI" >&2
  exit 1
fi
. "$(dirname "$0")/keyfile-values.sh"
values=$(keyfile_values "$1" 6) || exit 1
{ read -r e; read -r n; read -r d; read -r p; read -r q; } <<< "$values"

# PKCS #1 wants the CRT exponents and the inverse of q modulo p.
dp=$(bc_calc "$d % ($p - 1)")
dq=$(bc_calc "$d % ($q - 1)")
qinv=$(bc_calc "modinv($q, $p)")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 077
cat > "$work/key.conf" <<CONF
asn1=SEQUENCE:rsa_key
[rsa_key]
version=INTEGER:0
modulus=INTEGER:$n
publicExponent=INTEGER:$e
privateExponent=INTEGER:$d
prime1=INTEGER:$p
prime2=INTEGER:$q
exponent1=INTEGER:$dp
exponent2=INTEGER:$dq
coefficient=INTEGER:$qinv
CONF
openssl asn1parse -genconf "$work/key.conf" -out "$work/key.der" -noout
openssl rsa -inform DER -in "$work/key.der" -outform PEM -traditional 2>/dev/null
