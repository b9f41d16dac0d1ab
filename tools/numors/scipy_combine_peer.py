#!/usr/bin/env python3
"""The peer of the numors bench: scipy's CubicSpline (clamped to the end chord slopes) over the curves of 50
RK5 numors 0.5 degree apart (9 banks of 64 cells), evaluated on the common 0.125 degree grid and averaged.
Prints the median of five runs in milliseconds. Run: /usr/bin/python3 tools/numors/scipy_combine_peer.py
"""
import time

import numpy as np
from scipy.interpolate import CubicSpline

rng = np.random.default_rng(1)
y = 1000 + 100 * rng.random((50, 9, 64))


def run():
    xs = [(10 + 0.5 * k + 15 * b + 0.125 * np.arange(64)) for k in range(50) for b in range(9)]
    ys = [y[k, b] for k in range(50) for b in range(9)]
    lo = min(x[0] for x in xs)
    hi = max(x[-1] for x in xs)
    grid = lo + 0.125 * np.arange(int(round((hi - lo) * 8)) + 1)
    s = np.zeros_like(grid)
    n = np.zeros_like(grid)
    for x, v in zip(xs, ys):
        sl = ((v[1] - v[0]) / (x[1] - x[0]), (v[-1] - v[-2]) / (x[-1] - x[-2]))
        c = CubicSpline(x, v, bc_type=((1, sl[0]), (1, sl[1])))
        m = (grid >= x[0]) & (grid <= x[-1])
        s[m] += c(grid[m])
        n[m] += 1
    return np.where(n > 0, s / np.maximum(n, 1), 0)


ts = []
for _ in range(5):
    t = time.perf_counter()
    run()
    ts.append(time.perf_counter() - t)
print(sorted(ts)[2] * 1000)
