# Shared by the converters: the values of an rsademo key file (every second
# word, decimal), and bc helpers. Sourced, not run.

# keyfile_values FILE COUNT: prints the first COUNT values, one a line.
keyfile_values() {
  local file=$1 count=$2 values
  if [ ! -f "$file" ] || [ ! -r "$file" ]; then
    echo "Die Datei $file kann nicht gelesen werden." >&2
    return 1
  fi
  values=$(tr -s ' \t\r\n' '\n\n\n\n' < "$file" | sed '/^$/d' | awk 'NR % 2 == 0' | head -n "$count")
  if [ "$(printf '%s\n' "$values" | grep -c .)" -ne "$count" ]; then
    echo "Die Datei $file enthält zu wenige Angaben." >&2
    return 1
  fi
  if printf '%s\n' "$values" | grep -qv '^[0-9][0-9]*$'; then
    echo "Die Datei $file enthält einen Wert, der keine Dezimalzahl ist." >&2
    return 1
  fi
  printf '%s\n' "$values"
}

# bc_calc EXPRESSION: evaluates with arbitrary precision, on one line.
bc_calc() {
  BC_LINE_LENGTH=0 bc -q <<BC
define modinv(a, m) {
  auto r0, r1, s0, s1, q, t
  r0 = a % m; r1 = m; s0 = 1; s1 = 0
  while (r1 != 0) {
    q = r0 / r1
    t = r0 - q * r1; r0 = r1; r1 = t
    t = s0 - q * s1; s0 = s1; s1 = t
  }
  if (s0 < 0) s0 += m
  return (s0)
}
$1
BC
}
