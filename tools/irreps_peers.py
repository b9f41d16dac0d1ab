#!/usr/bin/python3
"""Character tables of the point groups of space groups at k = 0, from python3-spglib's operators and
numpy alone (Dixon's method: common eigenvectors of the class-multiplication matrices). Writes
tools/irreps/tests/data/k0_characters.txt, read by the Modalist tests.
Usage: /usr/bin/python3 tools/irreps_peers.py > tools/irreps/tests/data/k0_characters.txt
       /usr/bin/python3 tools/irreps_peers.py --time   (all 230 groups, for scale beside the benchmark)"""
import sys
import time

import numpy as np
import spglib

GROUPS = [1, 2, 10, 15, 47, 123, 139, 166, 191, 221, 227]


def first_hall(number):
    for h in range(1, 531):
        if spglib.get_spacegroup_type(h)["number"] == number:
            return h


def point_group(number):
    sym = spglib.get_symmetry_from_database(first_hall(number))
    rots = []
    for r in sym["rotations"]:
        if not any((r == q).all() for q in rots):
            rots.append(np.array(r))
    return rots


def index_of(rots, m):
    for i, r in enumerate(rots):
        if (r == m).all():
            return i
    raise ValueError("not closed")


def character_table(rots):
    n = len(rots)
    inv = [index_of(rots, np.rint(np.linalg.inv(r)).astype(int)) for r in rots]
    mult = [[index_of(rots, a @ b) for b in rots] for a in rots]
    cls = [-1] * n
    classes = []
    for i in range(n):
        if cls[i] >= 0:
            continue
        members = sorted({mult[mult[g][i]][inv[g]] for g in range(n)})
        for m in members:
            cls[m] = len(classes)
        classes.append(members)
    r = len(classes)
    # Class constants: C_a C_b = sum_c M[a][b][c] C_c.
    M = np.zeros((r, r, r))
    for a in range(r):
        for b in range(r):
            for c in range(r):
                t = classes[c][0]
                M[a, b, c] = sum(1 for x in classes[a] for y in classes[b] if mult[x][y] == t)
    rng = np.random.default_rng(7)
    A = sum(rng.normal() * M[a] for a in range(r))
    w, V = np.linalg.eig(A)
    table = []
    sizes = np.array([len(c) for c in classes])
    for j in range(r):
        v = V[:, j] / V[0, j]  # v_c = |C_c| chi(c) / chi(1)
        chi_over_d = v / sizes
        d = np.sqrt(n / np.sum(sizes * np.abs(chi_over_d) ** 2))
        table.append(np.round(chi_over_d * d, 6))
    return cls, classes, table


if "--time" in sys.argv:
    start = time.perf_counter()
    for number in range(1, 231):
        character_table(point_group(number))
    print("numpy character tables of the 230 point groups: %.0f ms" % (1000 * (time.perf_counter() - start)))
    sys.exit(0)

for number in GROUPS:
    rots = point_group(number)
    cls, classes, table = character_table(rots)
    assert abs(sum(row[cls[0]].real ** 2 for row in table) - len(rots)) < 1e-6
    print("GROUP", number, len(rots), len(classes))
    for i, r in enumerate(rots):
        print("ROT", " ".join(str(int(x)) for x in r.flatten()), cls[i])
    for row in table:
        print("CHI", " ".join("%.4f %.4f" % (z.real, z.imag) for z in row))
