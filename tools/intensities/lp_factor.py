#!/usr/bin/python3
# Reference Lorentz-polarization-absorption factors: a numpy transcription of the factor in double
# precision, evaluated over geometry codes, radiation, absorption models, layered samples and the
# empirical corrections, the cylinder's absorption by quadrature. Output:
# refine/intensities/tests/data/lp_factor_cases.txt, one case a line:
# uni job ilo iabscor ins cor phase w 2theta_or_d position psd sent0 mur1 mur2 cthm rpolarz tof2th L
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "absorption"))
from cylinder_reference import transmission  # noqa: E402

CORR_X = np.array([10.0, 50.0, 100.0, 150.0])
CORR_V = np.array([1.0, 1.1, 0.9, 1.2])
CORR_P = np.array([1.0, 0.002, -1.0e-5])
RMUA = np.array([0.03, 0.05])
D = np.pi / 180.0


def sind(a):
    return np.sin(a * D)


def cyl(model, t, s1, u):
    # Iabscor 2 (muR given) and 4 (a negative muR): the exact transmission of the cylinder, scipy's
    # double quadrature over its cross-section (tools/absorption/cylinder_reference.py).
    if model not in (2, 4):
        return 1.0
    return transmission(t, 2.0 * np.degrees(np.arcsin(s1)))


def correction(cor, pos):
    if cor == 1:
        k = int(np.clip(np.searchsorted(CORR_X, pos, side="left"), 1, len(CORR_X) - 1))
        return CORR_V[k - 1] + (pos - CORR_X[k - 1]) * (CORR_V[k] - CORR_V[k - 1]) / (CORR_X[k] - CORR_X[k - 1])
    if cor == 2:
        return sum(c * pos**i for i, c in enumerate(CORR_P))
    return 1.0


def lp(uni, job, ilo, iabscor, ins, cor, phase, w, v, pos, psd, sent0, mur, cthm, rp, tof2th):
    if uni == 2:
        return v * v
    if uni == 1:
        return 0.5 * tof2th * v**4 * correction(cor, pos)
    tth = v
    s1, c1 = np.sin(tth / 2 * D), np.cos(tth / 2 * D)
    u = s1 * s1
    xray = job in (0, 2)
    l = 1.0
    if sent0 > 0 and ilo in (0, 3, -1) and xray and sind(sent0 / 2) >= s1:
        l = s1 / sind(sent0 / 2)
    o = sind(psd) / sind(tth - psd) + 1.0 if ilo == 1 else 1.0
    a = 1.0
    t = mur[w - 1]
    if t >= 1e-6:
        if ilo in (0, 3, -2):
            a = cyl(iabscor, t, s1, u)
        elif ilo == 2:
            a = np.exp(-t / c1) / c1
        elif ilo == 4:
            sa, sb = sind(psd), sind(tth + psd)
            a = (np.exp(-t / sb) - np.exp(-t / sa)) / (1 - sa / sb)
    if ilo in (5, 6) and xray:
        for q in range(1, phase):
            a *= np.exp(-2 * RMUA[q - 1] / s1)
        if RMUA[phase - 1] > 1e-5:
            a *= (1 - np.exp(-2 * RMUA[phase - 1] / s1)) / (2 * RMUA[phase - 1])
    if ilo != -1:
        a /= 2 * u * c1 * (1.0 if (ilo in (4, 5) or (ilo == 2 and xray)) else o)
    if job == 0 or (job == 2 and ilo != -1):
        p = (1 - 2 * u) ** 2
        if ins == 4 or ilo in (3, -2):
            a *= 1 - rp + p * rp
        elif ilo in (0, 1, 6):
            a *= l * (1 + p * cthm)
        elif ilo in (2, 4):
            sq = np.sqrt(cthm)
            a *= l * (rp * (1 + p * cthm) / (1 + cthm) + (1 - rp) * (1 + p * sq) / (1 + sq))
    if ilo == 6:
        e = sent0 / 2
        te = np.tan(e * D)
        a *= (2 * s1 * te / (u - te * te * c1 * c1)) / ((1 / sind(e + tth / 2) + 1 / sind(tth / 2 - e)) * sind(e))
    return a * correction(cor, pos)


print("# uni job ilo iabscor ins cor phase w 2theta_or_d position psd sent0 mur1 mur2 cthm rpolarz tof2th L")
print("# numpy transcription in double precision (tools/intensities/lp_factor.py)")
rows = []
for ilo in (-2, -1, 0, 1, 2, 3, 4, 5, 6):
    for job in (0, 1, 2):
        for tth in (12.5, 47.0, 90.0, 133.0):
            for iabscor, mur in ((0, (0.0, 0.0)), (2, (0.5, 0.3)), (4, (1.2, 0.4)), (4, (4.5, 0.2))):
                if ilo not in (0, 3, -2) and iabscor == 4:
                    continue
                rows.append((0, job, ilo, iabscor, 0, 0, 2 if ilo in (5, 6) else 1, 1, tth, tth, 8.0, 4.0 if ilo != 6 else 3.0,
                             mur[0], mur[1], 0.8, 0.9, 0.0))
# Fixed incidence below and above its angle, synchrotron, second wavelength, the corrections, TOF, energy.
for tth in (10.0, 30.0):
    rows.append((0, 0, 0, 0, 0, 0, 1, 1, tth, tth, 0.0, 25.0, 0.0, 0.0, 0.8, 0.0, 0.0))
rows.append((0, 0, 0, 2, 4, 0, 1, 2, 60.0, 60.0, 0.0, 0.0, 0.5, 0.3, 0.8, 0.95, 0.0))
for cor in (1, 2):
    for pos in (5.0, 30.0, 120.0, 170.0):
        rows.append((0, 1, 0, 0, 0, cor, 1, 1, pos, pos, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0))
for cor in (0, 1):
    rows.append((1, 1, 0, 0, 0, cor, 1, 1, 1.35, 75.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.8660254))
rows.append((2, 0, 0, 0, 0, 1, 1, 1, 2.1, 30.0, 0.0, 0.0, 0.3, 0.0, 0.8, 0.5, 0.0))
for r in rows:
    uni, job, ilo, iabscor, ins, cor, phase, w, v, pos, psd, sent0, m1, m2, cthm, rp, tof2th = r
    L = lp(uni, job, ilo, iabscor, ins, cor, phase, w, v, pos, psd, sent0, (m1, m2), cthm, rp, tof2th)
    print("%d %d %d %d %d %d %d %d %.6f %.6f %.4f %.4f %.4f %.4f %.4f %.4f %.7f %.10e" %
          (uni, job, ilo, iabscor, ins, cor, phase, w, v, pos, psd, sent0, m1, m2, cthm, rp, tof2th, L))
