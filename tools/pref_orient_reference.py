#!/usr/bin/python3
# Expected preferred-orientation factors for refine/intensities/tests/preferred_orientation_test.cpp:
# an independent numpy transcription of the exponential, March-Dollase, multi-axial March-Dollase and
# Wright-integrated models, averaged over the point-group rotations that python3-cctbx gives.
import numpy as np
from cctbx import sgtbx, uctbx

cases = [  # symbol, cell
    ("P n m a", (8.48, 5.40, 6.96, 90, 90, 90)),
    ("P 21 21 21", (7.1, 9.3, 11.2, 90, 90, 90)),
    ("P -3 m 1", (4.9, 4.9, 5.4, 90, 90, 120)),
    ("P 1 21/c 1", (5.2, 7.7, 9.1, 90, 104.5, 90)),
]
hkls = [(1, 0, 0), (1, 1, 1), (2, 1, 3), (0, 0, 2), (3, -1, 2)]
axes = [(0, 0, 1), (1, 1, 0)]
G1, G2 = 0.7, 0.1
R = [(1.3, 0.6), (0.8, 0.4)]  # (r, fraction) of two axes; the last fraction is 1 - the others
S = 7          # azimuth steps
SIN2 = 0.3     # sin^2 theta


def mdt(r, c):
    return (r * r * c + abs(1 - c) / r) ** -1.5


for sym, cell in cases:
    g = sgtbx.space_group_info(sym).group()
    rots = [np.array(m.r().as_double()).reshape(3, 3) for m in g.smx()]
    if g.is_centric():
        rots += [-r for r in rots]
    uc = uctbx.unit_cell(cell)
    Gs = np.array(uc.reciprocal_metrical_matrix()).take([0, 3, 4, 3, 1, 5, 4, 5, 2]).reshape(3, 3)
    A, B, C = Gs[0, 0], Gs[1, 1], Gs[2, 2]
    print("// %s, %d images; metric %.9g, %.9g, %.9g, %.9g, %.9g, %.9g" %
          (sym, len(rots), A, B, C, 2 * Gs[1, 2], 2 * Gs[0, 2], 2 * Gs[0, 1]))
    for h in hkls:
        h = np.array(h, float)
        q = h @ Gs @ h
        imgs = [h @ r for r in rots]

        def c2(v, p):
            p = np.array(p, float)
            return (v @ Gs @ p) ** 2 / (q * (p @ Gs @ p))
        c = c2(h, axes[0])
        a2 = np.arctan(np.sqrt(abs((1 - c) / c))) ** 2 if abs(c) >= 1e-8 else (np.pi / 2) ** 2
        p0 = G2 + (1 - G2) * np.exp(G1 * a2)
        p1 = G2 + (1 - G2) * np.mean([mdt(G1, c2(v, axes[0])) for v in imgs])
        fr = [R[0][1], 1 - R[0][1]]
        p2 = sum(fr[i] * np.mean([mdt(R[i][0], c2(v, axes[i])) for v in imgs]) for i in range(2))
        phis = [j * 2 * np.pi / S for j in range(1, S + 1)]

        def wright(r, c):
            return np.mean([mdt(r, SIN2 * c + abs(1 - SIN2) * abs(1 - c) * np.sin(f) ** 2) for f in phis])
        p3 = sum(fr[i] * np.mean([wright(R[i][0], c2(v, axes[i])) for v in imgs]) for i in range(2))
        print("{%d, %d, %d, %.9g, %.9g, %.9g, %.9g}," % (*map(int, h), p0, p1, p2, p3))
