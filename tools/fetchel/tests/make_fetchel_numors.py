#!/usr/bin/env python3
"""Writes the RL3 numors of Fetchel's tests through the numor generator of the numor module: numors
125001-125008 at the sample temperatures below, and 125009 only as a compressed file (gzip, which the
unpacker's 7z reads under the ".Z" name).
Run: python3 tools/fetchel/tests/make_fetchel_numors.py tools/fetchel/tests/data
"""
import gzip
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "numors"))
import make_numor  # noqa: E402

TEMPERATURES = [10.0, 10.5, 13.9, 30.0, 40.0, 50.0, 60.0, 70.0]


def main(d):
    os.makedirs(d, exist_ok=True)
    for i, t in enumerate(TEMPERATURES):
        numor = 125001 + i
        make_numor.rl3(os.path.join(d, "%06d" % numor), numor, 200000.0 + 1000.0 * i, 60.0, sample=t)
    plain = os.path.join(d, "125009.tmp")
    make_numor.rl3(plain, 125009, 205000.0, 60.0, sample=80.0)
    with open(plain, "rb") as f, gzip.GzipFile(os.path.join(d, "125009.Z"), "wb", mtime=0) as g:
        g.write(f.read())
    os.remove(plain)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tools/fetchel/tests/data")
