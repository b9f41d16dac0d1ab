#!/usr/bin/env python3
"""Writes the numors of Fetchel's tests through the numor generator of the numor module: RL3 numors
125001-125008 at the sample temperatures below, and 125009 only as a compressed file (gzip, which the
unpacker's 7z reads under the ".Z" name); the RK3 numor 000301 (two frames of 128 x 128 cells) and the
RK7 numor 070101 (four frames of 32 x 32 pixels).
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
    rk3(os.path.join(d, "000301"))
    make_numor.sxtal(os.path.join(d, "070101"), "RK7", 70101, frames=4, cells=32 * 32)


def rk3(path):
    """Two frames 0.5 degree apart; the second angle is the detector's two-theta."""
    frames, cells, angles = 2, 128 * 128, 2
    m = make_numor
    lines = m.r_block(301) + m.a_block(m.header_a("RK3")) + m.a_block("RK3 two frames".ljust(72) + "2theta  ")
    lines += m.s_block([1, 0, 0, 0, 0, 0]) + m.i_block(m.header_ints(angles, frames, cells))
    lines += m.f_block(m.header_reals())
    for f in range(1, frames + 1):
        lines += m.f_block([1000.0 * f, 20000.0 + 500.0 * f, 5000.0, 3000.0, 80000.0 + 500.0 * (f - 1)])
        lines += m.i_block([(37 * c + 11 * f) % 200 + 10 for c in range(cells)])
    m.write(path, lines)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tools/fetchel/tests/data")
