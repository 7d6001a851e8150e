#!/usr/bin/env python3
# Writes textbook_lesson.txt: the steps of the textbook lesson, computed here
# with Python's own integers, independently of rsademo.
p, q, e, m = 53, 61, 17, 65
n, phi = p * q, (p - 1) * (q - 1)


def euclid(a, b):
    """Rows (quotient, remainder, x, y) from the pair (a, b), the larger first,
    with remainder = x * small + y * large."""
    rows = [(None, a, 0, 1), (None, b, 1, 0)]
    while rows[-1][1] != 0:
        (_, r0, x0, y0), (_, r1, x1, y1) = rows[-2], rows[-1]
        k = r0 // r1
        rows.append((k, r0 - k * r1, x0 - k * x1, y0 - k * y1))
    return rows


def power(base, exponent, modulus):
    """Square-and-multiply rows (bit, set, squared, value) from the top bit."""
    rows, value, base = [], 1, base % modulus
    for bit in range(exponent.bit_length() - 1, -1, -1):
        squared = value * value % modulus
        is_set = (exponent >> bit) & 1
        value = squared * base % modulus if is_set else squared
        rows.append((bit, is_set, squared, value))
    return rows


d = pow(e, -1, phi)
u = pow(p, -1, q)
c = pow(m, e, n)
dp, dq = d % (p - 1), d % (q - 1)
m1, m2 = pow(c, dp, p), pow(c, dq, q)
h = u * ((m2 - m1) % q) % q
out = ["# The textbook lesson p = 53, q = 61, e = 17, m = 65, written by textbook_lesson.py (Python 3),",
       "# independently of rsademo. Each line: a label, then numbers; '-' where a row has no quotient.",
       f"key {n} {phi} {d} {u} {dp} {dq} {(e * d - 1) // phi}"]
for label, (a, b) in (("euclid-d", (phi, e)), ("euclid-u", (q, p))):
    for k, r, x, y in euclid(a, b):
        out.append(f"{label} {'-' if k is None else k} {r} {x} {y}")
for label, (base, exponent, modulus) in (("power-c", (m, e, n)), ("power-m1", (c, dp, p)), ("power-m2", (c, dq, q))):
    out.append(f"{label}-base {base % modulus}")
    for bit, is_set, squared, value in power(base, exponent, modulus):
        out.append(f"{label} {bit} {is_set} {squared} {value}")
out.append(f"crt {c} {m1} {m2} {(m2 - m1) % q} {h} {m1 + h * p}")
print("\n".join(out))
