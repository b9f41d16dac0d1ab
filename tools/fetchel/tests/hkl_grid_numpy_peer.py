#!/usr/bin/env python3
"""numpy peer of Fetchel's (h, k, l) grid: bins the pixels the test lists (h, k, l and the count of each)
on the grid it names: truncated counts, cell i for hmin + (i-1) step <= h < hmin + i step (hmax in the
last), cells 1..D kept, means, then empty interior cells from their six face neighbours.
Writes the grid (h fastest) as float64. Run: hkl_grid_numpy_peer.py pixels.txt out.bin
"""
import sys

import numpy as np

with open(sys.argv[1]) as f:
    hmin = np.array(f.readline().split(), dtype=np.float32)
    step = np.array(f.readline().split(), dtype=np.float32)
    div = np.array(f.readline().split(), dtype=int)
    data = np.loadtxt(f, ndmin=2)
h = data[:, :3].astype(np.float32)
counts = np.trunc(data[:, 3])
x = ((h - hmin) / step).astype(np.float64)
idx = np.where(x == div, x, np.floor(x) + 1).astype(int)  # cell i spans hmin + (i-1) step .. hmin + i step
keep = np.all((idx >= 1) & (idx <= div), axis=1)
S = np.zeros(div[::-1])   # [l, k, h]
C = np.zeros(div[::-1])
for (i1, i2, i3), c in zip(idx[keep], counts[keep]):
    S[i3 - 1, i2 - 1, i1 - 1] += c
    C[i3 - 1, i2 - 1, i1 - 1] += 1
S = np.where(C > 0, S / np.maximum(C, 1), S)
T = S.copy()
for i3 in range(1, div[2] - 1):
    for i2 in range(1, div[1] - 1):
        for i1 in range(1, div[0] - 1):
            if T[i3, i2, i1] < 0.001:
                S[i3, i2, i1] = (T[i3, i2, i1 - 1] + T[i3, i2, i1 + 1] + T[i3, i2 - 1, i1] + T[i3, i2 + 1, i1]
                                 + T[i3 - 1, i2, i1] + T[i3 + 1, i2, i1]) / 6.0
S.astype(np.float64).tofile(sys.argv[2])
