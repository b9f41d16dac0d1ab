#!/usr/bin/python3
"""Writes the number-scanning cases lib/math is checked against (lib/math/tests/data/number_scanning_cases.txt):
texts of numbers as structure files write them, mixed with the characters that make a word no number, every
power of ten with long mantissas, and what GETNUM (six numbers), Scan_Numbers_Sigma (three) and
Scan_Numbers_Sigma with arrays of one element give for each, by the number-word rule worked out here in
exact rational arithmetic (Python's fractions): the value of the word's digits and exponent, rounded once to
the nearest float (ties to even, subnormals kept, zero below them). Line layout: the text as itself (a tab
written \\t, a backslash \\\\), then per routine the count, T/F for a failure, the message's number in the
"m|number|message" lines that head the table (0: none), the values' bits in hexadecimal without leading
zeros, for GETNUM the integers.
  /usr/bin/python3 tools/number_scanning/gen_number_cases.py > lib/math/tests/data/number_scanning_cases.txt
"""
import random
import struct
import sys
from fractions import Fraction

PIECES = ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "9", "7", ".", ".", "-", "E", "e", "E-", "e+",
          "E+", "+", "(", ")", "(3)", "(12)", " ", " ", "\t", "x", "D", "!", "#", "00000", "123456789",
          "400", "38", "45"]


def generated_text(rng):
    return "".join(rng.choice(PIECES) for _ in range(rng.randint(0, 24)))


def generated_number(rng):
    t = "-" if rng.randint(0, 3) == 0 else ""
    t += "".join(str(rng.randint(0, 9)) for _ in range(rng.randint(0, 12)))
    if rng.randint(0, 3) != 0:
        t += "."
    t += "".join(str(rng.randint(0, 9)) for _ in range(rng.randint(0, 12)))
    if rng.randint(0, 3) == 0:
        t += ("E" if rng.randint(0, 3) < 2 else "e") + ("-" if rng.randint(0, 3) < 2 else "") + str(rng.randint(0, 60))
    if rng.randint(0, 3) < 2:
        t += "(%d)" % (rng.randint(0, 9) * 10 + rng.randint(0, 9))
    return t

FLT_MAX = Fraction(2) ** 128 - Fraction(2) ** 104
INT_MAX = 2 ** 31 - 1
GETNUM_BAD = "The variable cannot be computed as a number in GETNUM"


def word_parts(w):
    """(negative, digits, decimals, exponent) of a number word, or None: [sign] digits [. digits]
    [E|e|D|d [sign] digits], a digit at least in the mantissa and in the exponent."""
    i, n = 0, len(w)
    neg = False
    if i < n and w[i] in "+-":
        neg = w[i] == "-"
        i += 1
    digits, decimals = "", 0
    while i < n and w[i].isdigit() and w[i].isascii():
        digits += w[i]
        i += 1
    if i < n and w[i] == ".":
        i += 1
        while i < n and w[i].isdigit() and w[i].isascii():
            digits += w[i]
            decimals += 1
            i += 1
    if not digits:
        return None
    exponent = 0
    if i < n:
        if w[i] not in "EeDd":
            return None
        i += 1
        eneg = False
        if i < n and w[i] in "+-":
            eneg = w[i] == "-"
            i += 1
        if i == n:
            return None
        e = w[i:]
        if not all(c.isdigit() and c.isascii() for c in e):
            return None
        exponent = min(int(e), 10 ** 9) * (-1 if eneg else 1)
    return neg, digits, decimals, exponent


def exact(digits, shift):
    """digits * 10^shift exactly, or 'huge' / 'tiny' far outside any float's range."""
    m = int(digits)
    if m == 0:
        return Fraction(0)
    magnitude = len(str(m)) + shift
    if magnitude > 330:
        return "huge"
    if magnitude < -340:
        return "tiny"
    return Fraction(m) * Fraction(10) ** shift


def nearest_float(x):
    """The float32 nearest to x >= 0 (ties to even), or None beyond the largest."""
    if x == 0:
        return 0.0
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    scale = Fraction(2) ** (max(e, -126) - 23)
    q = x / scale
    k = q.numerator // q.denominator
    rest = q - k
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and k % 2 == 1):
        k += 1
    v = k * scale
    if v > FLT_MAX:
        return None
    return float(v)


def value_of(parts, extra_shift=0):
    """The float of a word's parts (None beyond the largest float) and its double (None beyond)."""
    neg, digits, decimals, exponent = parts
    x = exact(digits, exponent - decimals + extra_shift)
    sign = -1.0 if neg else 1.0
    if x == "huge":
        return None, None
    if x == "tiny":
        return sign * 0.0, sign * 0.0
    f = nearest_float(x)
    if f is None:
        return None, None
    try:
        d = float(x)
    except OverflowError:
        return None, None
    return sign * f, sign * d


def bits(v):
    return "%X" % struct.unpack(">I", struct.pack(">f", v))[0]


def getnum(text):
    vet, ivet, count = [0.0] * 6, [0] * 6, 0
    for w in [w for w in text.split(" ") if w]:
        parts = word_parts(w)
        if not parts:
            return count, True, GETNUM_BAD, vet, ivet
        f, d = value_of(parts)
        if f is None:  # beyond single precision: no number, as a typo
            return count, True, GETNUM_BAD, vet, ivet
        if count >= 6:
            return count, True, "Dimension of arrays exceeded in GETNUM", vet, ivet
        vet[count] = f
        ivet[count] = (INT_MAX if d > 0 else -INT_MAX) if abs(d) == float("inf") else max(-INT_MAX, min(INT_MAX, int(d)))
        count += 1
    return count, False, "", vet, ivet


def value_sigma(w):
    """(value, sigma) of a whole word v or v(s), None when it is no number, "beyond" when a part is beyond
    single precision."""
    op = w.find("(")
    vtext = w if op < 0 else w[:op]
    p = word_parts(vtext)
    if not p:
        return None
    v, _ = value_of(p)
    beyond = v is None
    s = 0.0
    if op >= 0:
        if not w.endswith(")") or len(w) < op + 3:
            return None
        stext = w[op + 1:-1]
        q = word_parts(stext)
        if not q or q[0] or stext[0] == "+" or any(c in "EeDd" for c in stext):
            return None
        s, _ = value_of(q, p[3] - p[2])
        beyond = beyond or s is None
    return "beyond" if beyond else (v, s)


def scan(text, size):
    value, sigma, count = [0.0] * size, [0.0] * size, 0
    if text.rstrip(" ") == "":
        return count, True, "Blank line", value, sigma
    cut = text.find("!")
    if cut < 0:
        cut = text.find("#")
    rest = text if cut < 0 else text[:cut]
    for w in [w for w in rest.split(" ") if w]:
        a, b = w.find("("), w.find(")")
        if (a >= 0) != (b >= 0) or (a >= 0 and b < a):
            return count, True, "Wrong format using Standard values", value, sigma
        if count >= size:
            return count, True, "Dimension of arrays exceeded in Scan_Numbers_Sigma", value, sigma
        r = value_sigma(w[:b + 1] if a >= 0 else w)
        if r is None:
            return count, True, "Bad format", value, sigma
        if r == "beyond":
            return count, True, "Number beyond single precision", value, sigma
        value[count], sigma[count] = r
        count += 1
    return count, False, "", value, sigma


def row(text):
    g = getnum(text)
    s3 = scan(text, 3)
    s1 = scan(text, 1)
    f = [text, "g", str(g[0]), "T" if g[1] else "F", g[2], " ".join(bits(v) for v in g[3]), " ".join(str(i) for i in g[4]),
         "s", str(s3[0]), "T" if s3[1] else "F", s3[2], " ".join(bits(v) for v in s3[3] + s3[4]),
         "w", str(s1[0]), "T" if s1[1] else "F", s1[2], " ".join(bits(v) for v in s1[3] + s1[4])]
    return f


def main():
    rng = random.Random(20261219)
    texts = []
    for i in range(6000):
        texts.append(generated_text(rng) if i % 2 else generated_number(rng) + " " + generated_number(rng))
    for e in range(-420, 421):
        for m in ["1", "9.999999", "0.000123456789", "-3.402823", "123456789012345"]:
            texts.append("%sE%d %s(7)" % (m, e, m))
    texts.append("9" * 450 + "." + "1" * 450 + "(5)")
    # Words with a second point, as typed into cells and reflection lists: refused, not read as 1.23.
    texts += ["1.2.3", "5.52.300 1.0", "116.1.1093(4)", "2.0 1..5", "-.1.", "1.2.3E2", "1.5E2.3"]
    # The first word of each text too: the one-word reader is checked on both.
    words = [t[: t.find(" ")] for t in texts if " " in t]
    seen, cases = set(), []
    for t in texts + words:
        if t not in seen:
            seen.add(t)
            cases.append(t)
    # The text written as itself, a tab as \t and a backslash as \\, and each message by its number in
    # the list that heads the table ("m|number|message").
    messages, lines = {"": 0}, []
    for t in cases:
        f = row(t)
        f[0] = t.replace("\\", "\\\\").replace("\t", "\\t")
        for k in (4, 10, 15):
            f[k] = str(messages.setdefault(f[k], len(messages)))
        lines.append("|".join(f))
    for text, number in messages.items():
        if number:
            sys.stdout.write("m|%d|%s\n" % (number, text))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
