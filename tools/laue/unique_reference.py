#!/usr/bin/python3
# Unique reflections (Friedel's law, absences removed) of a few cells and groups in a sin(theta)/lambda
# shell, from python3-cctbx, for the Laue unique-reflection tables. Output: one block per case, a header
# "symbol|a b c al be ga|smin smax|count" and the sorted s values, 6 decimals.
from cctbx import crystal, miller

cases = [
    ("P m -3 m", (5.0, 5.0, 5.0, 90, 90, 90), 0.05, 0.45),
    ("P n m a", (8.48, 5.398, 6.958, 90, 90, 90), 0.05, 0.30),
    ("P 1 21/c 1", (6.0, 7.0, 8.0, 90, 100, 90), 0.05, 0.25),
    ("I m -3 m", (4.0, 4.0, 4.0, 90, 90, 90), 0.05, 0.60),
]
for sym, cell, smin, smax in cases:
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=sym)
    ms = miller.build_set(cs, anomalous_flag=False, d_min=0.5 / smax, d_max=0.5 / smin)
    ms = ms.remove_systematic_absences()
    s = sorted(0.5 / d for d in ms.d_spacings().data())
    print("%s|%s|%g %g|%d" % (sym, " ".join("%g" % c for c in cell), smin, smax, len(s)))
    print(" ".join("%.6f" % v for v in s))
