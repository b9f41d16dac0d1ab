#!/usr/bin/python3
"""Converts a constant-step GSAS standard powder file (BANK ... CONST ... STD) into the X, Y, sigma file
that crvk reads (data code 10): 2-theta from the BANK line (start and step in hundredths of a degree),
the counter-count and intensity pairs of the STD records (columns 1-2 and 3-8 of each 8-column field,
a blank count meaning 1), sigma^2 = intensity / counter count, and an intensity of 1e-5 or less set to
1 with variance 1. Only the channel count of the BANK line is read, so padding fields are not points.

    /usr/bin/python3 tools/gsas_to_xy.py PBSO4.XRA examples/pbso4/pbso4.dat
"""
import sys

import numpy as np


def read_gsas_std(path):
    lines = open(path, newline="").read().splitlines()
    title = lines[0].strip()
    k = next(i for i, rec in enumerate(lines) if rec.startswith("BANK"))
    bank = lines[k].split()
    nchan, nrec, binning = int(bank[2]), int(bank[3]), bank[4]
    if binning != "CONST":
        raise SystemExit(f"{path}: binning {binning} is not CONST")
    layout = bank[9] if len(bank) > 9 else "STD"
    if layout != "STD":
        raise SystemExit(f"{path}: layout {layout} is not STD")
    start, step = float(bank[5]) / 100.0, float(bank[6]) / 100.0
    ncount, inten = [], []
    for rec in lines[k + 1:k + 1 + nrec]:
        rec = rec.ljust(80)
        for f in range(10):
            if len(inten) == nchan:
                break
            field = rec[8 * f:8 * f + 8]
            n = field[0:2].strip()
            ncount.append(int(n) if n else 1)
            inten.append(float(field[2:8]))
    if len(inten) != nchan:
        raise SystemExit(f"{path}: {len(inten)} points for {nchan} channels")
    x = start + step * np.arange(nchan)
    y = np.array(inten)
    n = np.maximum(np.array(ncount, dtype=float), 1.0)
    var = y / n
    low = y <= 1.0e-5
    y[low] = 1.0
    var[low] = 1.0
    return title, x, y, np.sqrt(var)


def write_xy(path, title, source, x, y, sig):
    with open(path, "w") as f:
        f.write("XYDATA\n")
        f.write(f"{title}\n")
        f.write(f"Converted from the GSAS standard file {source} by tools/gsas_to_xy.py\n")
        f.write("2theta (degrees), intensity, sigma = sqrt(intensity / counter count)\n")
        f.write("!\n!\n")
        for a, b, c in zip(x, y, sig):
            f.write(f"{a:10.3f} {b:10.1f} {c:12.6f}\n")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    title, x, y, sig = read_gsas_std(sys.argv[1])
    source = sys.argv[1].replace("\\", "/").rsplit("/", 1)[-1]
    write_xy(sys.argv[2], title, source, x, y, sig)
    print(f"{len(x)} points, 2theta {x[0]:.3f} to {x[-1]:.3f}, intensities {y.min():.0f} to {y.max():.0f}")


if __name__ == "__main__":
    main()
