#!/usr/bin/python3
"""Reference operators for the phase symmetry listing tests, from spglib (python3-spglib).

Prints, for each space group, the operators with a proper rotation (the ones a centrosymmetric
group lists, the others being these times the inversion), as rotation rows and the translation folded
into [0, 1), one per line, in the form the test's reference set uses.
"""
import numpy
import spglib

GROUPS = {"P n m a": 292, "P 63/m m c": 488, "F m -3 m": 523}


def frac(t):
    t = round(t % 1.0, 4)
    return 0.0 if t == 1.0 else t


for name, hall in GROUPS.items():
    info = spglib.get_spacegroup_type(hall)
    assert info["international_short"].replace("_", "") == name.replace(" ", ""), info["international_short"]
    sym = spglib.get_symmetry_from_database(hall)
    ops = set()
    for r, t in zip(sym["rotations"], sym["translations"]):
        if round(float(numpy.linalg.det(r))) != 1:
            continue
        # The primitive set: centring translations are listed once, by the lattice.
        if any(abs(x) > 1e-6 for x in t) and name.startswith("F"):
            continue
        ops.add((tuple(int(v) for v in r.flatten()), tuple(frac(x) for x in t)))
    print(name, len(ops))
    for r, t in sorted(ops):
        print("    {{%s}, {%s}}," % (", ".join(map(str, r)), ", ".join("%.4f" % x for x in t)))
