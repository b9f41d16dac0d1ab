#!/usr/bin/python3
# Writes refine/cycle/tests/data/pbso4_cw_reference.txt: the constant-wavelength pattern of the PbSO4
# test job (refine/console/tests/data/pbso4_xy.pcr with X 0.05, Y 0.02 and no axial asymmetry), from
# python3-cctbx reflection lists and structure factors (it1992 form factors, Sasaki f' f'' at Cu Ka1)
# and a numpy profile: Bragg angles of both wavelengths, Thompson-Cox-Hastings pseudo-Voigt widths,
# Lorentz-polarisation with the monochromator term, the Ka2 ratio, the peak window of 8 FWHM and the
# background interpolated between the job's points.
# Run once with Debian's python3: /usr/bin/python3 tools/cw_pattern/pbso4_pattern.py
import math
import os

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "refine", "cycle", "tests", "data",
                   "pbso4_cw_reference.txt")

CELL = (8.48, 5.398, 6.958, 90, 90, 90)
LAM = (1.5405, 1.5443)
RATIO = 0.5
U, V, W, X, Y = 0.02, -0.02, 0.05, 0.05, 0.02
ZERO = -0.045
CTHM = 0.7
WDT = 8.0
SCALE = 1.0
B = 0.78957
ATOMS = [("Pb", "Pb", (0.18820, 0.25, 0.16700)), ("S", "S", (0.06300, 0.25, 0.68600)),
         ("O1", "O", (-0.09500, 0.25, 0.60000)), ("O2", "O", (0.18100, 0.25, 0.54300)),
         ("O3", "O", (0.08500, 0.02600, 0.80600))]
BKG = [(16.0, 420.0), (30.0, 300.0), (50.0, 250.0), (80.0, 220.0), (120.0, 200.0), (158.4, 190.0)]
TTH_MAX_REFL = 56.0
X_LO, X_HI, X_STEP = 16.0, 50.0, 0.025

cs = crystal.symmetry(unit_cell=CELL, space_group_symbol="P n m a")
sc = []
for label, el, site in ATOMS:
    t = sasaki.table(el).at_angstrom(LAM[0])
    sc.append(xray.scatterer(label=label, site=site, u=B / (8 * math.pi ** 2), occupancy=1.0,
                             scattering_type=el, fp=t.fp(), fdp=t.fdp()))
xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(sc))
xs.scattering_type_registry(table="it1992")
dmin = LAM[1] / (2 * math.sin(math.radians(TTH_MAX_REFL / 2)))
ms = miller.build_set(crystal_symmetry=cs, anomalous_flag=False, d_min=dmin).remove_systematic_absences()
fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
f2 = fc.as_intensity_array().data()
uc = cs.unit_cell()


def tch(hg, hl):
    h = (hg ** 5 + 2.69269 * hg ** 4 * hl + 2.42843 * hg ** 3 * hl ** 2 + 4.47163 * hg ** 2 * hl ** 3 +
         0.07842 * hg * hl ** 4 + hl ** 5) ** 0.2
    q = hl / h
    return h, max(1.36603 * q - 0.47719 * q * q + 0.11116 * q ** 3, 1e-6)


refl = []
for hkl, m, i2 in zip(ms.indices(), ms.multiplicities().data(), f2):
    d = uc.d(hkl)
    for w in (1, 2):
        s = LAM[w - 1] / (2 * d)
        if s >= 1:
            continue
        th = math.asin(s)
        tth = 2 * math.degrees(th)
        if tth > TTH_MAX_REFL:
            continue
        t = math.tan(th)
        hg = math.sqrt(U * t * t + V * t + W)
        hl = X * t + Y / math.cos(th)
        h, eta = tch(hg, hl)
        lp = (1 + CTHM * math.cos(2 * th) ** 2) / (2 * s * s * math.cos(th))
        key = tuple(abs(i) for i in hkl)  # mmm: the equivalents differ by signs only
        refl.append((tth, w, key, m, d, hg, hl, h, eta, lp, i2))
refl.sort()

xs_pts = np.round(np.arange(X_LO, X_HI + 1e-9, X_STEP), 6)
bx = np.array([p for p, _ in BKG])
by = np.array([h for _, h in BKG])
y = np.interp(xs_pts, bx, by)
for tth, w, key, m, d, hg, hl, h, eta, lp, i2 in refl:
    pos = tth + ZERO
    dx = xs_pts - pos
    q = (dx / h) ** 2
    om = eta * (2 / math.pi) / (1 + 4 * q) / h + (1 - eta) * 0.93943727 * np.exp(-2.7725887 * q) / h
    om[q > WDT * WDT] = 0.0
    y += SCALE * m * lp * i2 * (RATIO if w == 2 else 1.0) * om

with open(OUT, "w") as f:
    f.write("# PbSO4 P n m a at Cu Ka1/Ka2 (python3-cctbx 2022.9 structure factors, numpy profile):\n")
    f.write("# reflections: |h| |k| |l| wavelength multiplicity 2theta d HG HL H eta Lp F^2\n")
    f.write("reflections %d\n" % len(refl))
    for tth, w, key, m, d, hg, hl, h, eta, lp, i2 in refl:
        f.write("%d %d %d %d %d %.6f %.7f %.7f %.7f %.7f %.7f %.7f %.6f\n" %
                (key[0], key[1], key[2], w, m, tth, d, hg, hl, h, eta, lp, i2))
    f.write("# points: 2theta, background plus Bragg intensity\n")
    f.write("points %d\n" % len(xs_pts))
    for xv, yv in zip(xs_pts, y):
        f.write("%.3f %.5f\n" % (xv, yv))
