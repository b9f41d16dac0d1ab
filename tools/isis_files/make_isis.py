#!/usr/bin/python3
"""Writes a two-bank time-of-flight file (one plain bank, one with RALF binning in a second file) for
the reader's tests, and the values numpy reads back from its text: for each bank the time of flight,
fac_y * intensity and (fac_y * sigma)^2, per unit time of flight for the RALF bins (the last bin
dropped).

    /usr/bin/python3 tools/isis_files/make_isis.py refine/data/tests/data/isis
"""
import sys

import numpy as np


def bank_lines(tof, y, s):
    return [f"{t:12.3f} {a:14.6e} {b:14.6e}" for t, a, b in zip(tof, y, s)]


def main():
    out = sys.argv[1]
    rng = np.random.default_rng(27)
    tof1 = 5000.0 + 4.0 * np.arange(300)
    y1 = 0.002 + 0.05 * np.exp(-((tof1 - 5600.0) / 20.0) ** 2) + rng.uniform(0, 0.0005, tof1.size)
    s1 = np.sqrt(y1 / 400.0)
    tof2 = 3000.0 * 1.0005 ** np.arange(200)
    y2 = 0.01 + 0.2 * np.exp(-((tof2 - 3150.0) / 10.0) ** 2)
    s2 = np.sqrt(y2 / 900.0)
    head = ["Synthetic diffractometer data T= 12.5 K", "Instrument: POLARIS", "Run number : POLARIS 81234",
            "fac_y  100.0"]
    with open(f"{out}/banks.dat", "w") as f:
        f.write("\n".join(head + ["BANK 1 300 300 CONST"] + bank_lines(tof1, y1, s1) + ["BANK 2 200 200 CONST"]
                          + bank_lines(tof2, y2, s2)) + "\n")
    with open(f"{out}/ralf.dat", "w") as f:
        f.write("\n".join(["RALF binned data", "BANK 1 200 200 RALF"] + bank_lines(tof2, y2, s2)) + "\n")

    def expect(path, fac, ralf, block):
        t, y, s = block.T
        y, v = fac * y, (fac * s) ** 2
        if ralf:
            dt = np.diff(t)
            t, y, v = t[:-1], y[:-1] / dt, v[:-1] / dt ** 2
        np.savetxt(path, np.column_stack([t, y, v]), fmt="%.9e",
                   header="tof, intensity, variance (numpy.loadtxt of the bank's text)")

    lines = open(f"{out}/banks.dat").read().splitlines()
    b1 = np.loadtxt(lines[5:305])
    b2 = np.loadtxt(lines[306:506])
    expect(f"{out}/banks_1.txt", 100.0, False, b1)
    expect(f"{out}/banks_2.txt", 100.0, False, b2)
    r = np.loadtxt(open(f"{out}/ralf.dat").read().splitlines()[2:])
    expect(f"{out}/ralf_1.txt", 1000.0, True, r)
    print("written", out)


if __name__ == "__main__":
    main()
