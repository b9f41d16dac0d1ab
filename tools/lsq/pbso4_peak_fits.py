#!/usr/bin/python3
"""Expected values for the fitting module's peak fits: Gaussian and pseudo-Voigt peaks with a flat
background fitted by scipy.optimize.curve_fit (sigma = sqrt(counts)) to single reflections of the PbSO4
laboratory pattern of examples/pbso4/PBSO4.XRA. The standard deviations are scipy's with absolute_sigma
when the reduced chi-square is at most 1 and without it (the covariance times the reduced chi-square)
above 1. Writes lib/lsq/tests/data/pbso4_peak_fits.txt.
Run: /usr/bin/python3 tools/lsq/pbso4_peak_fits.py"""
import os
import numpy as np
from scipy.optimize import curve_fit

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
lines = open(os.path.join(root, "examples", "pbso4", "PBSO4.XRA")).read().splitlines()
start, step = float(lines[0][0:8]), float(lines[0][8:16])
npts = int(lines[1].split()[2])
counts = []
for line in lines[2:]:
    for k in range(10):
        field = line[8 * k:8 * k + 8]
        if field.strip():
            counts.append(float(field))
y_all = np.array(counts[:npts])
x_all = start + step * np.arange(npts)

LN2 = np.log(2.0)


def gauss(x, i0, x0, h, b0):
    return i0 * np.exp(-4.0 * LN2 * ((x - x0) / h) ** 2) + b0


def pvoigt(x, i0, x0, h, eta, b0):
    t = ((x - x0) / h) ** 2
    return i0 * (eta / (1.0 + 4.0 * t) + (1.0 - eta) * np.exp(-4.0 * LN2 * t)) + b0


cases = [("gauss", 20.45, 21.10, [12000.0, 20.78, 0.12, 300.0]),
         ("gauss", 29.35, 29.95, [15000.0, 29.65, 0.12, 300.0]),
         ("pv", 43.40, 44.00, [12000.0, 43.70, 0.13, 0.5, 300.0]),
         ("pv", 26.40, 26.95, [13000.0, 26.68, 0.12, 0.5, 300.0])]

out = ["# kind lo hi | start values | curve_fit values | curve_fit standard deviations (scipy "
       + __import__("scipy").__version__ + ", absolute_sigma up to a reduced chi-square of 1, scaled by it above)"]
for kind, lo, hi, p0 in cases:
    sel = (x_all >= lo - 1e-6) & (x_all <= hi + 1e-6)
    x, y = x_all[sel], y_all[sel]
    f = gauss if kind == "gauss" else pvoigt
    p, cov = curve_fit(f, x, y, p0=p0, sigma=np.sqrt(y), absolute_sigma=True, xtol=1e-12, ftol=1e-12)
    chi2 = np.sum(((y - f(x, *p)) / np.sqrt(y)) ** 2) / (len(x) - len(p))
    if chi2 > 1.0:
        cov = curve_fit(f, x, y, p0=p0, sigma=np.sqrt(y), absolute_sigma=False, xtol=1e-12, ftol=1e-12)[1]
    s = np.sqrt(np.diag(cov))
    out.append(" ".join([kind, "%.3f" % lo, "%.3f" % hi, "|"] + ["%.8g" % v for v in p0] + ["|"]
                        + ["%.10g" % v for v in p] + ["|"] + ["%.10g" % v for v in s]))
open(os.path.join(root, "lib", "lsq", "tests", "data", "pbso4_peak_fits.txt"), "w").write("\n".join(out) + "\n")
print("\n".join(out))
