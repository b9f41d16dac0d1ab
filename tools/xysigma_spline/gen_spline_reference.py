#!/usr/bin/python3
"""Writes an X, Y, sigma file with unequal steps and the values of scipy's natural cubic spline through
its intensities and through its variances on a constant step, for the resampling test of refine/data.
Run once from the repository root: /usr/bin/python3 tools/xysigma_spline/gen_spline_reference.py"""
import numpy as np
from scipy.interpolate import CubicSpline

rng = np.random.default_rng(20261219)
n = 120
# Unequal steps between 0.03 and 0.09 degrees from 10 degrees on, two peaks on a sloping background.
x = np.round(10.0 + np.cumsum(np.r_[0.0, rng.uniform(0.03, 0.09, n - 1)]), 3)
y = 50.0 + 2.0 * (x - 10.0) + 900.0 * np.exp(-((x - 12.1) / 0.15) ** 2) + 400.0 * np.exp(-((x - 14.3) / 0.25) ** 2)
y = np.round(y, 2)
sig = np.round(np.sqrt(y) * rng.uniform(0.8, 1.2, n), 3)
step = 0.05

folder = "refine/data/tests/data"
with open(f"{folder}/spline_points.xy", "w") as f:
    f.write("XYDATA\n")
    f.write("Unequal steps resampled onto 0.05 degrees (values: tools/xysigma_spline)\n")
    f.write(f"INTER 1.0 1.0 1 {step}\n")
    f.write("comment line 4\ncomment line 5\ncomment line 6\n")
    for a, b, c in zip(x, y, sig):
        f.write(f"{a:.3f} {b:.2f} {c:.3f}\n")

# What the reader holds before the resampling: the values as single-precision numbers.
xf = x.astype(np.float32).astype(np.float64)
yf = y.astype(np.float32).astype(np.float64)
vf = (sig.astype(np.float32) ** 2).astype(np.float64)
m = int(np.float32((xf[-1] - xf[0]) / step + 1.05))
grid = xf[0] + step * np.arange(m)
yi = np.maximum(1.0, CubicSpline(xf, yf, bc_type="natural")(grid))
vi = np.maximum(1.0, CubicSpline(xf, vf, bc_type="natural")(grid))
with open(f"{folder}/spline_expected.txt", "w") as f:
    f.write("# scipy.interpolate.CubicSpline(bc_type='natural') through spline_points.xy, sampled on 0.05\n")
    f.write("# x  intensity  variance\n")
    for a, b, c in zip(grid, yi, vi):
        f.write(f"{a:.6f} {b:.6f} {c:.6f}\n")
print(n, "points,", m, "resampled")
