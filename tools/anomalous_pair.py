#!/usr/bin/python3
"""Synthetic anomalous pair for the anomalous-difference tests: one rock-salt FeO structure seen at two
wavelengths, a reference pattern (Cu K-alpha, 1.5406 A) and a resonant one just above the Fe K edge
(1.7450 A), with f' and f'' of both atoms from python3-cctbx (Sasaki tables) and |F|^2 from cctbx's
direct summation. The resonant pattern's non-resonant profile (its own positions, widths, shapes and
corrections with the reference's |F|^2) is recomputed here in numpy with the pseudo-Voigt and the
Gaussian-derivative asymmetry of the engine. Writes refine/output/tests/data/anomalous_pair.txt.
Run: /usr/bin/python3 tools/anomalous_pair.py
"""
import math
import os

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki

LAM_N, LAM_R = 1.7450, 1.5406
A_CELL = 4.30
TTH_MIN, TTH_MAX, STEP = 30.0, 100.0, 0.05
U, V, W = 0.020, -0.010, 0.010
SCALE, ETA0, X_ETA = 0.002, 0.40, 0.002
ASY1, ASY2, ASY3, ASY4 = 0.05, 0.01, 0.0, 0.0
ASYLIM, WDT = 45.0, 8.0
ZERO, SYCOS, SYSIN = 0.01, 0.005, 0.0
RPOLARZ = 0.0


def structure(lam):
    cs = crystal.symmetry(unit_cell=(A_CELL, A_CELL, A_CELL, 90, 90, 90), space_group_symbol="F m -3 m")
    sc = []
    for label, site in (("Fe", (0, 0, 0)), ("O", (0.5, 0.5, 0.5))):
        f = sasaki.table(label).at_angstrom(lam)
        sc.append(xray.scatterer(label=label, site=site, u=0.005, fp=f.fp(), fdp=f.fdp()))
    return xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(sc))


def reflections(lam):
    xs = structure(lam)
    d_min = lam / (2 * math.sin(math.radians(TTH_MAX + 2) / 2))
    f2 = xs.structure_factors(d_min=d_min, algorithm="direct").f_calc()
    mult = f2.multiplicities().data()
    out = []
    for (h, k, l), f, m in zip(f2.indices(), f2.data(), mult):
        d = A_CELL / math.sqrt(h * h + k * k + l * l)
        s = lam / (2 * d)
        if s >= 1:
            continue
        tth = 2 * math.degrees(math.asin(s))
        if tth < TTH_MIN - 2 or tth > TTH_MAX + 2:
            continue
        out.append((float(F32(tth)), (h, k, l), float(F32(abs(f) ** 2)), m))
    out.sort()
    return out


F32 = np.float32


def widths_and_lp(tth, m):
    """Width and Lorentz-polarisation-multiplicity factor, rounded to the single precision the engine holds."""
    th = math.radians(tth / 2)
    t = math.tan(th)
    H = math.sqrt(U * t * t + V * t + W)
    c2 = math.cos(2 * th)
    lp = m * 0.5 * ((1 - RPOLARZ) + RPOLARZ * c2 * c2) / (math.cos(th) * math.sin(th) ** 2)
    return float(F32(H)), float(F32(lp))


def peak_position(tth):
    """The corrected position in the engine's single-precision order: (zero + p) + sycos cos(theta) + ..."""
    p = F32(tth)
    two_theta = F32(p / F32(57.29578))
    c = F32(np.cos(F32(F32(0.5) * two_theta)))
    s = F32(np.sin(two_theta))
    pos = F32(F32(F32(F32(ZERO) + p) + F32(0.0)) + F32(F32(SYCOS) * c))
    return F32(pos + F32(F32(SYSIN) * s))


def profile(points, refl, ff):
    g_norm, l_norm, g_exp = 2 * math.sqrt(math.log(2) / math.pi), 2 / math.pi, 4 * math.log(2)
    y = np.zeros(len(points))
    for (tth, hkl, _, m), f2 in zip(refl, ff):
        H, lp = widths_and_lp(tth, m)
        th = math.radians(tth) / 2
        pos = peak_position(tth)
        eta = X_ETA * tth + ETA0
        d = (points.astype(F32) - pos).astype(np.float64)
        u = (d / H) ** 2
        omega = ((1 - eta) * g_norm * np.exp(-g_exp * u) + eta * l_norm / (1 + 4 * u)) / H
        A = np.ones(len(points))
        if tth <= ASYLIM:
            z = d / H
            t1 = 2 * z * np.exp(-z * z)
            t2 = t1 * (4 * z * z - 3)
            A = 1 - (ASY1 * t1 + ASY2 * t2) / math.tan(th) - (ASY3 * t1 + ASY4 * t2) / math.tan(2 * th)
            A = np.where(A <= 0, 1e-4, A)
        y += np.where(u <= WDT * WDT, SCALE * lp * f2 * omega * A, 0.0)
    return y


def main():
    rn, rr = reflections(LAM_N), reflections(LAM_R)
    ff_r = {hkl: f2 for _, hkl, f2, _ in rr}
    points = np.array([F32(F32(TTH_MIN) + F32(i) * F32(STEP)) for i in range(int(round((TTH_MAX - TTH_MIN) / STEP)) + 1)],
                      dtype=np.float64)
    y_res = profile(points, rn, [f2 for _, _, f2, _ in rn])
    y_nonres = profile(points, rn, [ff_r.get(hkl, 0.0) for _, hkl, _, _ in rn])
    path = os.path.join(os.path.dirname(__file__), "..", "refine", "output", "tests", "data", "anomalous_pair.txt")
    with open(path, "w") as f:
        f.write("# FeO (F m -3 m, a 4.30), resonant 1.7450 A against reference 1.5406 A; f', f'' from cctbx\n")
        f.write("# (Sasaki), |F|^2 from cctbx direct summation, profiles from numpy on the\n")
        f.write("# single-precision positions, widths and factors the engine holds (tools/anomalous_pair.py).\n")
        f.write("params %r %r %r %r %r %r %r %r %r %r %r %r %r %r %r %r %r %r %r %r\n" % (
            LAM_N, LAM_R, TTH_MIN, TTH_MAX, STEP, U, V, W, SCALE, ETA0, X_ETA, ASY1, ASY2, ASY3, ASY4, ASYLIM,
            WDT, ZERO, SYCOS, SYSIN))
        for tag, refl in (("n", rn), ("r", rr)):
            f.write("reflections %s %d\n" % (tag, len(refl)))
            for tth, (h, k, l), f2, m in refl:
                H, lp = widths_and_lp(tth, m)
                f.write("%d %d %d %.9g %.9g %.9g %.9g\n" % (h, k, l, tth, H, lp, f2))
        f.write("points %d\n" % len(points))
        for x, a, b in zip(points, y_res, y_nonres):
            f.write("%.9g %.9g %.9g\n" % (x, a, b))


main()
