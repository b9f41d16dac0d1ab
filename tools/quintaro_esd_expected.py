#!/usr/bin/python3
"""The .xys exports quintaro must write for its esd tests (plot/window/tests/*_esd.gks.in), computed
with numpy from the input files by the textbook rules: y' = f y gives sigma' = |f| sigma; the five-point
smoothing (-3 12 17 12 -3)/35 gives var' = sum w^2 var. Run from the repository root; writes plot/core/tests/data/expected_*.xys."""
import numpy as np

D = "plot/core/tests/data/"


def xys(path, name, title, x, y, s):
    with open(D + path, "w") as f:
        f.write("XYDATA\nTITLE: : %s\n! File saved from Quintaro-2006\n! File name: %s\n"
                "! Scattering variable: 2theta\n! 2theta     Intensity\n" % (title, name))
        for a, b, c in zip(x, y, s):
            f.write("%14.4f%18.4f%16.4f\n" % (a, b, c))


raw = np.loadtxt(D + "counts_esd.xys", skiprows=6)
x, y, s = raw[:, 0], raw[:, 1], raw[:, 2]
# Scaling Y with reference 0, present 100, new 200: f = 2
xys("expected_scaled_esd.xys", "scaled.xys", "b", x, 2 * y, 2 * s)
# the five-point smoothing of the scaled profile: the inner points, ends kept
w = np.array([-3, 12, 17, 12, -3]) / 35.0
ys, ss = 2 * y, 2 * s
y5, s5 = ys.copy(), ss.copy()
for k in range(2, len(ys) - 2):
    y5[k] = w @ ys[k - 2:k + 3]
    s5[k] = np.sqrt((w ** 2) @ (ss[k - 2:k + 3] ** 2))
xys("expected_smoothed_esd.xys", "smoothed.xys", "b", x, y5, s5)
