#!/usr/bin/python3
# Writes refine/intensities/tests/data/cctbx_reflection_lists.txt: for six groups and settings, the
# powder reflection classes of a cell between two 2theta limits as cctbx's miller sets give them (every
# index of the orbit, the multiplicity with Friedel mates, sin^2(theta) and 2theta in degrees).
# Run once with Debian's python3-cctbx: /usr/bin/python3 tools/intensities/reflection_lists.py
import math
import os
from cctbx import crystal, miller, uctbx

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "refine", "intensities", "tests", "data",
                   "cctbx_reflection_lists.txt")

# (our symbol, cctbx symbol, cell, wavelength, 2theta min, 2theta max)
CASES = [
    ("P 21/c", "P 1 21/c 1", (5.10, 7.20, 8.30, 90, 103.5, 90), 1.5406, 5.0, 60.0),
    ("F d -3 m:2", "F d -3 m :2", (8.08, 8.08, 8.08, 90, 90, 90), 1.5406, 10.0, 100.0),
    ("R -3 m", "R -3 m :H", (2.87, 2.87, 14.20, 90, 90, 120), 1.5406, 10.0, 100.0),
    ("P 63/m m c", "P 63/m m c", (3.21, 3.21, 5.21, 90, 90, 120), 1.5406, 10.0, 120.0),
    ("I 41/a m d", "I 41/a m d :2", (3.78, 3.78, 9.51, 90, 90, 90), 1.5406, 10.0, 100.0),
    ("P n m a", "P n m a", (8.4803, 5.3989, 6.9600, 90, 90, 90), 1.5406, 10.0, 100.0),
]

with open(OUT, "w") as f:
    f.write("# cctbx miller sets (python3-cctbx 2022.9): group, cell, lambda, 2theta range, then one line per\n")
    f.write("# class: multiplicity, sin^2(theta), 2theta, orbit size, the orbit's indices\n")
    for ours, sym, cell, lam, t1, t2 in CASES:
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=sym)
        uc = cs.unit_cell()
        dmin = lam / (2.0 * math.sin(math.radians(t2 / 2.0)))
        ms = miller.build_set(crystal_symmetry=cs, anomalous_flag=False, d_min=dmin)
        ms = ms.remove_systematic_absences()
        rows = []
        for h, m in zip(ms.indices(), ms.multiplicities().data()):
            d = uc.d(h)
            s2 = (lam / (2.0 * d)) ** 2
            tth = 2.0 * math.degrees(math.asin(math.sqrt(s2)))
            if tth < t1 or tth > t2:
                continue
            orbit = sorted(set(tuple(x.h()) for x in miller.sym_equiv_indices(cs.space_group(), h).indices())
                           | set(tuple(-i for i in x.h()) for x in miller.sym_equiv_indices(cs.space_group(), h).indices()))
            rows.append((tth, m, s2, orbit))
        rows.sort()
        f.write("GROUP %s|%s\n" % (ours, " ".join("%.4f" % c for c in cell)))
        f.write("RANGE %.4f %.2f %.2f %d\n" % (lam, t1, t2, len(rows)))
        for tth, m, s2, orbit in rows:
            f.write("%d %.8f %.6f %d %s\n" % (m, s2, tth, len(orbit), " ".join("%d %d %d" % o for o in orbit)))
