# Identifies the magnetic structures written by magsym_from_db_test with spglib's magnetic symmetry
# search (Debian python3-spglib) and prints every group whose UNI number differs from its data-base
# position. Exit 77 when spglib is absent.
import sys

try:
    import numpy as np
    import spglib
except ImportError:
    sys.exit(77)

import math

def lattice(system):
    cells = {
        "Triclinic": (5.1, 6.2, 7.3, 81.0, 86.0, 97.0),
        "Monoclinic": (5.1, 6.2, 7.3, 90.0, 101.0, 90.0),
        "Orthorhombic": (5.1, 6.2, 7.3, 90.0, 90.0, 90.0),
        "Tetragonal": (5.1, 5.1, 7.3, 90.0, 90.0, 90.0),
        "Trigonal": (5.1, 5.1, 7.3, 90.0, 90.0, 120.0),
        "Hexagonal": (5.1, 5.1, 7.3, 90.0, 90.0, 120.0),
        "Cubic": (5.1, 5.1, 5.1, 90.0, 90.0, 90.0),
    }
    a, b, c, al, be, ga = cells[system]
    al, be, ga = (math.radians(v) for v in (al, be, ga))
    va = [a, 0.0, 0.0]
    vb = [b * math.cos(ga), b * math.sin(ga), 0.0]
    cx = c * math.cos(be)
    cy = c * (math.cos(al) - math.cos(be) * math.cos(ga)) / math.sin(ga)
    vc = [cx, cy, math.sqrt(c * c - cx * cx - cy * cy)]
    return np.array([va, vb, vc])

def parse(path):
    with open(path) as f:
        lines = f.read().split("\n")
    structures = []
    i = 0
    while i < len(lines):
        w = lines[i].split()
        i += 1
        if not w:
            continue
        g, system, nat = int(w[0]), w[1], int(w[2])
        structures.append((g, system, lines[i:i + nat]))
        i += nat
    return structures


def identify(item):
    """The UNI number spglib finds for one structure, None when it gives no answer."""
    g, system, rows = item
    L = lattice(system)
    pos, mom, typ = [], [], []
    for row in rows:
        v = [float(x) for x in row.split()]
        pos.append(v[0:3])
        m = np.array(v[3:6])
        mom.append(m[0] * L[0] + m[1] * L[1] + m[2] * L[2])
        typ.append(int(v[6]))
    ds = spglib.get_magnetic_symmetry_dataset((L, pos, typ, np.array(mom)), symprec=1e-4)
    if ds is None:
        return g, None
    return g, (ds["uni_number"] if isinstance(ds, dict) else ds.uni_number)


if __name__ == "__main__":
    import multiprocessing

    # One structure per task: the search takes about 0.15 s a group, so the 1651 run in parallel.
    with multiprocessing.Pool() as pool:
        results = pool.map(identify, parse(sys.argv[1]), chunksize=8)
    bad = 0
    checked = 0
    for g, uni in results:
        if uni is None:
            continue
        checked += 1
        if uni != g:
            bad += 1
            print(f"group {g}: spglib UNI {uni}")
    print(f"checked {checked} mismatches {bad}")
    sys.exit(1 if bad else 0)
