#!/usr/bin/python3
"""Writes lib/gk/tests/data/pbso4_window.dat, the plotting demo's pattern: the observed PbSO4 counts of
examples/pbso4/PBSO4.XRA between 20 and 45 degrees 2theta, their sigma (square root of the counts), a
calculated curve (Gaussian peaks at the cctbx reflection positions, heights by non-negative least
squares on a linear background) and the reflection positions as tick marks."""
import numpy as np
from scipy.optimize import nnls
from cctbx import crystal, miller

lines = open("examples/pbso4/PBSO4.XRA").read().splitlines()
counts = np.array([int(v) for l in lines[2:] for v in l.split()], float)
tt = 10.0 + 0.025 * np.arange(counts.size)
sel = (tt >= 20.0) & (tt <= 45.0)
x, y = tt[sel], counts[sel]
sym = crystal.symmetry(unit_cell=(8.47949, 5.39801, 6.95933, 90, 90, 90), space_group_symbol="Pnma")
ms = miller.build_set(sym, anomalous_flag=False, d_min=1.5405 / (2 * np.sin(np.radians(46 / 2))))
ms = ms.remove_systematic_absences()
pos = sorted(float(2 * np.degrees(np.arcsin(1.5405 / (2 * d)))) for d in ms.d_spacings().data())
pos = [p for p in pos if 19.5 <= p <= 45.5]
def model(zero, fwhm):
    cols = []
    for p in pos:
        p2 = 2 * np.degrees(np.arcsin(1.5443 / 1.5405 * np.sin(np.radians(p / 2))))  # the Ka2 line
        cols.append(np.exp(-4 * np.log(2) * ((x - p - zero) / fwhm) ** 2)
                    + 0.5 * np.exp(-4 * np.log(2) * ((x - p2 - zero) / fwhm) ** 2))
    return np.array(cols + [np.ones_like(x), x - 20.0]).T

# Zero shift and width by a small search, the heights by non-negative least squares at each.
best = None
for zero in np.arange(-0.15, 0.151, 0.005):
    for fwhm in (0.06, 0.08, 0.10, 0.12, 0.15):
        A = model(zero, fwhm)
        h, r = nnls(A, y)
        if best is None or r < best[0]:
            best = (r, A @ h)
calc = best[1]
with open("lib/gk/tests/data/pbso4_window.dat", "w") as f:
    f.write("# PbSO4, Cu Ka X-ray counts of the IUCr CPD round robin (examples/pbso4/PBSO4.XRA), 20-45 deg\n")
    f.write("# columns: 2theta  observed  calculated  sigma; then 'tick' lines: reflection 2theta (cctbx)\n")
    for a, b, c in zip(x, y, calc):
        f.write("%8.3f %9.1f %9.1f %7.2f\n" % (a, b, c, np.sqrt(max(b, 1.0))))
    for p in pos:
        f.write("tick %8.4f\n" % p)
