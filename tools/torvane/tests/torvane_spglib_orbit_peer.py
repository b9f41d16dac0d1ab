#!/usr/bin/python3
"""Writes the expected orbits of Torvane's "Orbit of an Atom" from python3-spglib's magnetic operations
(get_magnetic_symmetry_from_database), computed with numpy: 200 cases (group, position, moment), three
of four at a random position and one at a point of the group's highest site symmetry found among a few
candidates. For each case: the moment maps theta det(R) R of the operations that fix the position
(a constrained moment is left alone by every one of them), and the distinct positions of the orbit
with the moment map of the first operation that reaches each (m' = theta det(R) R m).

Only groups whose operators in our data base equal spglib's without an origin shift, and whose time
reversals spglib gives right, are drawn (tools/magnetic_db/check_magnetic_data.py tells them apart).

  torvane_spglib_orbit_peer.py [magnetic_data.txt] > data/spglib_orbits.txt
"""
import os
import random
import sys
from fractions import Fraction

import numpy as np
import spglib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "magnetic_db"))
import check_magnetic_data as cm  # noqa: E402

CANDIDATES = [(0, 0, 0), (0.5, 0.5, 0.5), (0, 0, 0.5), (0.25, 0.25, 0.25), (0, 0.5, 0), (0.5, 0, 0)]


def same_position(a, b):
    d = (np.asarray(a) - np.asarray(b)) % 1.0
    return bool(np.all(np.minimum(d, 1.0 - d) < 1e-5))


def eligible(g, groups, points):
    if g in cm.SPGLIB_TIME_REVERSAL_FAULTS:
        return None
    grp = groups[g - 1]
    ops, latt, _ = grp["bns"]
    hexagonal = 1 if 143 <= int(grp["ident"][0]) <= 194 else 0
    mine = set()
    centrings = [(0, 0, 0)] + [cm.frac_mod1(v[0:3], v[3]) for v in latt[3:]]
    for op in ops:
        rot = points[hexagonal][op[0] - 1][2]
        t = cm.frac_mod1(op[1:4], op[4])
        for c in centrings:
            mine.add((tuple(map(tuple, rot)), tuple((t[i] + c[i]) % 1 for i in range(3)), op[5] == -1))
    ref = spglib.get_magnetic_symmetry_from_database(g)
    theirs = set()
    for r, t, tr in zip(ref["rotations"], ref["translations"], ref["time_reversals"]):
        theirs.add((tuple(tuple(int(x) for x in row) for row in r),
                    tuple(Fraction(float(x)).limit_denominator(24) % 1 for x in t), bool(tr)))
    return ref if mine == theirs else None


def orbit(ref, x):
    ops = list(zip(ref["rotations"], ref["translations"], ref["time_reversals"]))
    x = np.asarray(x, dtype=float)
    moment_map = lambda r, tr: (-1 if tr else 1) * round(np.linalg.det(r)) * np.asarray(r, dtype=int)
    fixing = [moment_map(r, tr) for r, t, tr in ops if same_position(r @ x + t, x)]
    sites = []
    for r, t, tr in ops:
        y = (r @ x + t) % 1.0
        if not any(same_position(y, s[0]) for s in sites):
            sites.append((y, moment_map(r, tr)))
    return fixing, sites


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(cm.install_dir(), "Docs", "magnetic_data.txt")
    points, groups = cm.read_file(path)
    rnd = random.Random(1651)
    cases = 0
    while cases < 200:
        g = rnd.randint(1, 1651)
        ref = eligible(g, groups, points)
        if ref is None:
            continue
        m = [round(rnd.uniform(-3, 3), 3) for _ in range(3)]
        if cases % 4 == 3:
            # the candidate with the most operations fixing it
            x = max(CANDIDATES, key=lambda c: sum(
                same_position(r @ np.asarray(c, dtype=float) + t, c)
                for r, t in zip(ref["rotations"], ref["translations"])))
        else:
            x = [round(rnd.random(), 4) for _ in range(3)]
        fixing, sites = orbit(ref, x)
        print("C %d %.6f %.6f %.6f %.3f %.3f %.3f %d %d" % (g, x[0], x[1], x[2], m[0], m[1], m[2], len(sites),
                                                         len(fixing)))
        for a in fixing:
            print("S " + " ".join(str(int(v)) for v in a.flatten()))
        for y, a in sites:
            print("P %.6f %.6f %.6f " % (y[0], y[1], y[2]) + " ".join(str(int(v)) for v in a.flatten()))
        cases += 1


if __name__ == "__main__":
    main()
