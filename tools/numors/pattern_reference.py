#!/usr/bin/env python3
"""Expected values of the numors-to-pattern tests from independent peers: scipy's CubicSpline (clamped to
the end chord slopes) averaged on the 0.125 degree grid for the two generator RK5 numors, numpy's cell-wise
sum of the three RL3 numors, and numpy's argsort of the RL3 calibration positions.
Run after make_numor.py: /usr/bin/python3 tools/numors/pattern_reference.py lib/numors/tests/data
"""
import sys

import numpy as np
from scipy.interpolate import CubicSpline

sys.path.insert(0, __file__.rsplit("/", 1)[0])
import make_numor as mk  # noqa: E402


def rk5_pair(d):
    numors = [(10.0, 100000.0), (18.0, 125000.0)]
    g = numors[0][1]
    curves = []
    for theta, mon in numors:
        for b in range(1, 10):
            x = np.array([np.float32(theta) + np.float32(15.0 * (b - 1)) + np.float32(0.125 * c) for c in range(64)],
                         dtype=np.float64)
            y = np.array([mk.rk5_counts(theta, b, c) * g / mon for c in range(1, 65)])
            s0 = (y[1] - y[0]) / (x[1] - x[0])
            s1 = (y[-1] - y[-2]) / (x[-1] - x[-2])
            curves.append((x, y, CubicSpline(x, y, bc_type=((1, s0), (1, s1))), g / mon))
    xmin = min(c[0][0] for c in curves)
    xmax = max(c[0][-1] for c in curves)
    n = int(round((xmax - xmin) * 8)) + 1
    with open(d + "/rk5_pair_expected.txt", "w") as f:
        f.write("# x y variance contributions: scipy CubicSpline, end slopes of the end chords\n")
        for j in range(n):
            xj = xmin + j * 0.125
            vals = [(float(c[2](xj)), c[3]) for c in curves if c[0][0] <= xj <= c[0][-1]]
            if vals:
                k = len(vals)
                y = sum(v for v, _ in vals) / k
                var = abs(sum(w * v for v, w in vals)) / k ** 2
            else:
                k, y, var = 0, 0.0, 1.0
            f.write("%.4f %.9g %.9g %d\n" % (xj, y, var, k))


def rl3_sum(d):
    counts = np.array([[mk.rl3_counts(125001 + k, c) for c in range(1, 1601)] for k in range(3)])
    np.savetxt(d + "/rl3_sum_expected.txt", counts.sum(axis=0), fmt="%d",
               header="numpy sum over the three generator RL3 numors, cell by cell")


def rl3_order(d):
    rows = []
    with open(d + "/cal_rl3.cal") as f:
        lines = f.read().splitlines()
    vals = []
    for l in lines[1:]:
        vals += [float(t) for t in l.replace(",", " ").split()]
    pos = np.array(vals[:1600], dtype=np.float32)
    np.savetxt(d + "/rl3_order_expected.txt", np.argsort(pos, kind="stable") + 1, fmt="%d",
               header="numpy argsort + 1 of the RL3 calibration positions")


if __name__ == "__main__":
    d = sys.argv[1] if len(sys.argv) > 1 else "lib/numors/tests/data"
    rk5_pair(d)
    rl3_sum(d)
    rl3_order(d)
