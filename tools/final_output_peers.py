#!/usr/bin/python3
"""Reference values of the final output's tests (refine/final/tests), from independent peers:
weight fractions by the Z*M*V form and the Rietveld partition of a small Gaussian pattern with numpy,
the cell volume and its sigma with cctbx uctbx. Prints the values the tests hold."""
import math

import numpy as np
from cctbx import uctbx

# Weight fractions: w = S V ATZ / Brindley, F = 100 w / sum(w); their su by first-order propagation of the
# covariance of (S1, S2, V1, V2) (uncorrelated here) through the Jacobian of F taken by central differences.
# Phase 3 is magnetic and weighs nothing.
S = np.array([0.0125, 0.0031])
V = np.array([318.55, 162.3])
sV = np.array([0.006, 0.01])
sS = np.array([1.0e-4, 5.0e-5])
ATZ = np.array([1213.05, 478.2])
B = np.array([1.0, 1.0])


def fractions(p):
    w = p[:2] * p[2:] * ATZ / B
    return 100 * w / w.sum()


p0 = np.concatenate([S, V])
cov = np.diag(np.concatenate([sS, sV]) ** 2)
J = np.array([(fractions(p0 + h) - fractions(p0 - h)) / (2 * h.sum())
              for h in np.diag(1e-6 * np.abs(p0))]).T
F = fractions(p0)
print("fractions", ["%.6f" % x for x in F], "sigmas", ["%.6f" % x for x in np.sqrt(np.diag(J @ cov @ J.T))])

# Volume of a monoclinic cell and its sigma from uncorrelated cell sigmas (angles in degrees).
cell = (5.4103, 8.9612, 7.2214, 90.0, 104.213, 90.0)
sig = (3e-4, 5e-4, 4e-4, 0.0, 6e-3, 0.0)
uc = uctbx.unit_cell(cell)
g = uc.d_volume_d_params()
print("volume %.5f sigma %.6f" % (uc.volume(), math.sqrt(sum((gi * si) ** 2 for gi, si in zip(g, sig)))))

# Rietveld partition: 201 points 10..14 deg step 0.02, background 20, Gaussian peaks of FWHM 0.1,
# Wdt 4, scale 2, jLPC and FF per reflection; the observed peaks differ from the calculated ones.
x = np.float32(10.0) + np.float32(0.02) * np.arange(201, dtype=np.float32)
bg = 20.0
H = 0.1
wdt = 4.0
scale = 2.0
refl = [(11.0, 3.0, 50.0), (12.5, 1.5, 80.0), (13.99, 2.0, 30.0)]  # position, jLPC, FF
obs_factor = [1.2, 0.9, 1.1]
cg = 2.0 * math.sqrt(math.log(2.0) / math.pi)


def gauss(dx):
    return cg / H * np.exp(-4.0 * math.log(2.0) * (dx / H) ** 2)


yc = np.full(201, bg)
yo = np.full(201, bg)
for (t, j, ff), f in zip(refl, obs_factor):
    A = scale * j * ff
    yc = yc + A * gauss(x - t)
    yo = yo + f * A * gauss(x - t)
var = yo.copy()


def bracket(v):
    # index j (1-based) with x(j) <= v < x(j+1); 1 below, n at or above the last point
    j = int(np.searchsorted(x, v, side="right"))
    return min(max(j, 1), len(x))


step = np.diff(x)
step = np.append(step, step[-1])  # the last point takes the step before it
sio = sdi = sfo = sdf = chi = 0.0
for t, j, ff in refl:
    A = abs(scale * j * ff)
    L = R = wdt * H
    i1, i2 = max(1, bracket(t - L)), min(len(x), bracket(t + R))
    G = U = Vv = 0.0
    for i in range(i1 - 1, i2):
        dx = x[i] - t
        if dx * dx / (H * H) > wdt * wdt:
            continue
        c = gauss(dx) * step[i]
        G += c
        e = yc[i] - bg
        if abs(e) < 1e-6 * 1.0e4:  # the fixture's Ymax: tails below it count no variance
            U += c
        else:
            U += c * (yo[i] - bg) / e
            Vv += (c / e) ** 2 * var[i]
    G = max(G, 1e-8)
    U = max(U, 1e-8)
    ic, io = A * G, A * U
    s = A * math.sqrt(abs(Vv))  # the first-order su of Iobs = A U over the counts
    fc, fo = math.sqrt(abs(ic / (j * scale))), math.sqrt(abs(io / (j * scale)))
    sio += io
    sdi += abs(io - ic)
    sfo += fo
    sdf += abs(fo - fc)
    chi += ((io - ic) / s) ** 2
    print("refl %.3f icalc %.4f iobs %.4f sigma %.5f" % (t, ic, io, s))
print("RB %.5f RF %.5f SumIobs %.4f Chi %.5f" % (100 * sdi / max(1, sio), 100 * sdf / max(1, sfo), sio, chi))
