#!/usr/bin/python3
"""Reference satellites of tests/intensities/magnetic_centred_k.pcr: a magnetic phase given by one operator
(SYMM x,y,z, MSYM u,v,w) under the centred symbol "I -1", k = (0, 0, 1/2), Mn1 R = (3, 0, 2) muB at the
origin, a = 4, c = 6 A, B = 0.5, scale 10, neutrons of 2.4 A. In the I lattice k and -k are distinct.
The structure factor comes from the explicit magnetic supercell a x a x 2c in numpy: a moment
R cos(2 pi k.t) on every lattice point t of the I lattice (the body centres included), times
0.269542 <j0>(Mn2+) (International Tables C, table 4.4.5.1) and exp(-B s^2), divided by the two
nuclear cells, and its part perpendicular to the scattering vector. Each satellite Q and its opposite -Q
form one entry (multiplicity 2) with I = Scale * 2 * |F_perp|^2 / (2 sin^2 th cos th). Those above
130 deg 2theta need not be listed: crvk generates the satellites of the progenitors inside the Ewald
sphere, and some there (2 0 4 - k, 1 0 5 - k) come from a progenitor beyond it.
Writes tests/intensities/magnetic_centred_k.ref.json:
    /usr/bin/python3 tools/magnetic_sf/centred_k_supercell.py
"""
import json
import math
import pathlib

import numpy as np

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "intensities" / "magnetic_centred_k.ref.json"
a, c, scale, B, lam = 4.0, 6.0, 10.0, 0.5, 2.4
two_theta = (10.0, 150.0)
R = np.array([3.0, 0.0, 2.0])
k = np.array([0.0, 0.0, 0.5])
j0 = (0.4220, 17.684, 0.5948, 6.005, 0.0043, -0.609, -0.0219)


def form(s):
    return j0[0] * math.exp(-j0[1] * s * s) + j0[2] * math.exp(-j0[3] * s * s) + j0[4] * math.exp(-j0[5] * s * s) + j0[6]


# The lattice points of two nuclear cells along c, in supercell coordinates, with their moments.
points = [(0.0, 0.0, 0.0), (0.5, 0.5, 0.5)]
atoms = []
for n in (0, 1):
    for t in points:
        r = np.array(t) + [0, 0, n]
        atoms.append(((r[0], r[1], r[2] / 2), R * math.cos(2 * math.pi * k @ r)))


def f_perp2(q):
    qc = np.array([q[0] / a, q[1] / a, q[2] / c])
    s = np.linalg.norm(qc) / 2
    F = sum(m * np.exp(2j * math.pi * (q[0] * p[0] + q[1] * p[1] + 2 * q[2] * p[2])) for p, m in atoms)
    F = F * 0.269542 * form(s) * math.exp(-B * s * s) / 2
    e = qc / np.linalg.norm(qc)
    Fp = F - (F @ e) * e
    return float(np.vdot(Fp, Fp).real)


entries, seen = [], set()
for h in range(-6, 7):
    for kk in range(-6, 7):
        for l in range(-9, 9):
            q = (float(h), float(kk), l + 0.5)
            if q in seen:
                continue
            d = 1 / math.sqrt((h * h + kk * kk) / a ** 2 + q[2] ** 2 / c ** 2)
            if lam / (2 * d) >= 1:
                continue
            th = math.asin(lam / (2 * d))
            if not two_theta[0] <= 2 * math.degrees(th) <= two_theta[1]:
                continue
            mq = tuple(-x + 0.0 for x in q)
            seen.update({q, mq})
            I = scale * 2 * f_perp2(q) / (2 * math.sin(th) ** 2 * math.cos(th))
            entries.append({"hkl": [list(q), list(mq)], "mult": 2, "d": round(d, 6), "phase": 2,
                            "I": round(I, 4), "inside": 2 * math.degrees(th) <= 130.0})

entries.sort(key=lambda e: -e["d"])
OUT.write_text(json.dumps({"kind": "powder", "phases": [2], "range": list(two_theta), "reflections": entries},
                          indent=0) + "\n")
print(f"{len(entries)} satellite pairs written to {OUT}")
