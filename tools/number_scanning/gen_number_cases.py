#!/usr/bin/python3
"""Writes the number-scanning cases lib/math is checked against (lib/math/tests/data/number_scanning_cases.txt):
texts of numbers as structure files write them, mixed with the characters that make GETNUM fail, every
power of ten with long mantissas, and what gfortran's single-precision run of the GETNUM and
Scan_Numbers_Sigma algorithms (scan_cases.f90) gives for each. Line layout as in scan_cases.f90, but the
text comes first as itself (a tab written \\t, a backslash \\\\), the bits are in hexadecimal without
leading zeros and each message is its number in the "m|number|message" lines that head the table (0: none).
  gfortran -O0 -o /tmp/scan_cases tools/number_scanning/scan_cases.f90
  /usr/bin/python3 tools/number_scanning/gen_number_cases.py /tmp/scan_cases > lib/math/tests/data/number_scanning_cases.txt
"""
import random
import subprocess
import sys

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
    feed = "".join(t.encode("latin-1").hex() + "\n" for t in cases)
    out = subprocess.run([sys.argv[1]], input=feed, capture_output=True, text=True, check=True).stdout
    # The text written as itself, a tab as \t and a backslash as \\, in place of the program's hex, and
    # each message by its number in the list that heads the table ("m|number|message").
    messages, lines = {"": 0}, []
    for line in out.splitlines():
        f = line.split("|")
        f[0] = bytes.fromhex(f[0]).decode("latin-1").replace("\\", "\\\\").replace("\t", "\\t")
        for k in (4, 10, 15):
            f[k] = str(messages.setdefault(f[k], len(messages)))
        lines.append("|".join(f))
    for text, number in messages.items():
        if number:
            sys.stdout.write("m|%d|%s\n" % (number, text))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
