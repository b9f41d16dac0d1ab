#!/usr/bin/python3
"""Writes the PbSO4 round-robin X-ray scan (a GSAS STD file of the shared reference data) as an X, Y,
sigma file for the tests of refine/data: 2-theta, count and sqrt(count) for the 6001 channels of the
BANK line. Run once from the repository root with the path of PBSO4.XRA."""
import sys
import numpy as np

lines = open(sys.argv[1], newline="").read().splitlines()
bank = lines[1].split()
nchan, start, step = int(bank[2]), float(bank[5]) / 100.0, float(bank[6]) / 100.0
counts = []
for rec in lines[2:]:
    for i in range(10):
        counts.append(float(rec[8 * i + 2:8 * i + 8]))
counts = np.array(counts[:nchan])
x = start + step * np.arange(nchan)
with open("refine/data/tests/data/pbso4_xy.dat", "w") as f:
    f.write("XYDATA\n")
    f.write("PbSO4 Cu Ka X-ray data 22.9.89 (IUCr CPD round robin; see README.md)\n")
    f.write("TEMP 295.0\n")
    f.write("2theta, counts, sqrt(counts)\n! from the GSAS STD file PBSO4.XRA, BANK 1\n!\n")
    for a, c in zip(x, counts):
        f.write(f"{a:9.3f} {c:8.0f} {np.sqrt(c):9.3f}\n")
print(nchan, "points", x[0], x[-1], counts.min(), counts.max())
