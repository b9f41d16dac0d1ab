#!/usr/bin/python3
"""Makes a short numbered series of PbSO4 data files for sequential mode: the counts of the example scan
redrawn as Poisson counts with numpy (one fixed seed per file, so the files are the same on every run),
sigma = sqrt(max(count, 1)), the scan's X, Y, sigma layout and header kept; and a temperature file that
names each data file with TSAMP and a temperature.

    /usr/bin/python3 tools/pbso4_series.py examples/pbso4/pbso4.dat examples/pbso4_series
"""
import os
import sys

import numpy as np

COUNT = 3
TEMPERATURES = [100.0, 200.0, 300.0]


def main(source, folder):
    lines = open(source).read().splitlines()
    head = lines[:6]
    rows = np.array([[float(v) for v in l.split()[:3]] for l in lines[6:] if l.strip()])
    os.makedirs(folder, exist_ok=True)
    for n in range(1, COUNT + 1):
        rng = np.random.default_rng(2600 + n)
        y = rng.poisson(np.maximum(rows[:, 1], 0.0)).astype(float)
        s = np.sqrt(np.maximum(y, 1.0))
        with open(os.path.join(folder, f"pbso4_{n}.dat"), "w") as f:
            f.write(head[0] + "\n" + head[1] + "\n")
            f.write(f"PbSO4 scan with Poisson noise, numpy seed {2600 + n} (tools/pbso4_series.py)\n")
            f.write("2theta (degrees), count, sigma = sqrt(max(count, 1))\n")
            for h in head[4:]:
                f.write(h + "\n")
            for x, c, e in zip(rows[:, 0], y, s):
                f.write(f"{x:10.3f} {c:8.0f} {e:10.4f}\n")
    with open(os.path.join(folder, "temperatures.txt"), "w") as f:
        for n, t in enumerate(TEMPERATURES, start=1):
            f.write(f"pbso4_{n}.dat  TSAMP {t:.1f}\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
