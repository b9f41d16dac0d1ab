#!/usr/bin/python3
"""Checks magnetic_data.txt against python3-spglib: BNS and OG numbers, types and the operators of
every group. Exits 77 (skipped) when spglib or the data file is missing, 1 on a mismatch.

  check_magnetic_data.py [FILE]   (default <install>/Docs/magnetic_data.txt, as make_magnetic_data.py)
"""
import os
import shlex
import sys
from fractions import Fraction

SKIP = 77


def install_dir():
    value = os.environ.get("CORVALIN", "").strip()
    return value if value else os.path.join(os.path.expanduser("~"), ".zevra")


def read_file(path):
    """One read step per line, as the generator writes them."""
    with open(path, encoding="ascii") as f:
        lines = [shlex.split(line, posix=True) for line in f.read().split("\n")]
    pos = 0

    def step():
        nonlocal pos
        if pos >= len(lines):
            raise ValueError("early end of file")
        pos += 1
        return lines[pos - 1]

    points = {0: [], 1: []}
    for hexagonal, count in ((0, 48), (1, 24)):
        for n in range(1, count + 1):
            v = step()
            if int(v[0]) != n:
                raise ValueError("point operator numbering")
            rot = [int(x) for x in v[3:12]]
            points[hexagonal].append((v[1], v[2], [rot[0:3], rot[3:6], rot[6:9]]))

    def block():
        ints = lambda v: [int(x) for x in v]
        n = int(step()[0])
        ov = ints(step())
        ops = [ov[6 * k:6 * k + 6] for k in range(n)]
        nl = int(step()[0])
        lv = ints(step())
        latt = [lv[4 * k:4 * k + 4] for k in range(nl)]
        sites = []
        for _ in range(int(step()[0])):
            p, mult, letter = step()
            sites.append((int(p), int(mult), letter, [ints(step()) for _ in range(int(p))]))
        return ops, latt, sites

    groups = []
    for _ in range(1651):
        ident = step()
        mtype = int(step()[0])
        transform = [int(x) for x in step()] if mtype == 4 else None
        bns = block()
        og = block() if mtype == 4 else None
        groups.append(dict(ident=ident, type=mtype, transform=transform, bns=bns, og=og))
    if any(lines[pos:]) and any(x for x in lines[pos:]):
        raise ValueError("data after the last group")
    return points, groups


def det(r):
    return (r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0])
            + r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]))


def cols(m):
    return [[m[0], m[3], m[6]], [m[1], m[4], m[7]], [m[2], m[5], m[8]]]


def frac_mod1(num, den):
    return tuple(Fraction(x, den) % 1 for x in num)


# Space groups with two origin choices: the table and spglib may use different ones.
ORIGIN_CHOICE_GROUPS = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138, 141, 142,
                        201, 203, 222, 224, 227, 228}


# Groups whose time reversals in spglib 2.0.2's data base contradict their BNS symbols (for P2'2'2
# it primes the two-fold along z): for these only the operators without time reversal and the number
# of primed operators are compared.
SPGLIB_TIME_REVERSAL_FAULTS = {101, 178, 235, 256, 265, 280, 282, 283, 284, 319, 324, 329}


def shift_matches(mine, theirs, p):
    """Every operator of ours, moved to origin p, is one of spglib's (both sets have the same size)."""
    for rot, t, tr in mine:
        moved = tuple((t[i] + sum(rot[i][j] * p[j] for j in range(3)) - p[i]) % 1 for i in range(3))
        if (rot, moved, tr) not in theirs:
            return False
    return True


def origin_shift(mine, theirs):
    """The origin shift p (multiples of 1/8) that turns our operators into spglib's, or None."""
    if len(mine) != len(theirs):
        return None
    if mine == theirs:
        return (0, 0, 0)
    quarters = [Fraction(k, 4) for k in range(4)]
    eighths = [Fraction(k, 8) for k in range(1, 8, 2)]
    candidates = [(a, b, c) for a in quarters for b in quarters for c in quarters]
    steps = quarters + eighths
    candidates += [(a, b, c) for a in steps for b in steps for c in steps if (a, b, c) not in candidates]
    for p in candidates:
        if shift_matches(mine, theirs, p):
            return p
    return None


def main():
    try:
        import spglib
    except ImportError:
        print("check_magnetic_data: python3-spglib is not installed: skipped")
        return SKIP
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(install_dir(), "Docs", "magnetic_data.txt")
    if not os.path.isfile(path):
        print("check_magnetic_data: %s not found (run tools/magnetic_db/make_magnetic_data.py): skipped" % path)
        return SKIP
    points, groups = read_file(path)
    errors = []
    types = [0, 0, 0, 0]
    shifted = 0
    for g, grp in enumerate(groups, start=1):
        ident, mtype = grp["ident"], grp["type"]
        types[mtype - 1] += 1
        ref = spglib.get_magnetic_spacegroup_type(g)
        bns_text, og_text = ident[2], ident[7]
        if (bns_text, og_text, mtype) != (ref["bns_number"], ref["og_number"], ref["type"]):
            errors.append("group %d: %s %s type %d, spglib %s %s type %d" % (
                g, bns_text, og_text, mtype, ref["bns_number"], ref["og_number"], ref["type"]))
        if len(ident[3]) > 14 or len(ident[8]) > 14:
            errors.append("group %d: symbol longer than 14 characters" % g)
        hexagonal = 1 if 143 <= int(ident[0]) <= 194 else 0
        ops, latt, sites = grp["bns"]
        if len(ops) > 96 or len(latt) > 6 or len(sites) > 27 or any(s[0] > 96 for s in sites):
            errors.append("group %d: a count above its limit" % g)
        if [v for v in latt[:3]] != [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]]:
            errors.append("group %d: the first three lattice vectors are not the unit vectors" % g)
        mine = set()
        centrings = [(0, 0, 0)] + [frac_mod1(v[0:3], v[3]) for v in latt[3:]]
        for op in ops:
            if any(not 0 <= Fraction(x, op[4]) < 1 for x in op[1:4]):
                errors.append("group %d: operator translation outside [0,1)" % g)
            rot = points[hexagonal][op[0] - 1][2]
            t = frac_mod1(op[1:4], op[4])
            for c in centrings:
                mine.add((tuple(map(tuple, rot)), tuple((t[i] + c[i]) % 1 for i in range(3)), op[5] == -1))
        ref_ops = spglib.get_magnetic_symmetry_from_database(g)
        theirs = set()
        for r, t, tr in zip(ref_ops["rotations"], ref_ops["translations"], ref_ops["time_reversals"]):
            theirs.add((tuple(tuple(int(x) for x in row) for row in r),
                        tuple(Fraction(float(x)).limit_denominator(24) % 1 for x in t), bool(tr)))
        shift = None
        if len(ops) * (len(latt) - 2) == len(ref_ops["rotations"]):
            if g in SPGLIB_TIME_REVERSAL_FAULTS:
                unprimed = lambda ops: set((r, t, False) for r, t, _ in ops)
                primed = lambda ops: sum(1 for x in ops if x[2])
                if unprimed(mine) == unprimed(theirs) and primed(mine) == primed(theirs):
                    shift = (0, 0, 0)
            else:
                shift = origin_shift(mine, theirs)
        if shift is None:
            errors.append("group %d: operators differ from spglib's (%d x %d against %d)" % (
                g, len(ops), len(latt) - 2, len(ref_ops["rotations"])))
        elif any(shift):
            if int(ident[0]) not in ORIGIN_CHOICE_GROUPS:
                errors.append("group %d: operators agree with spglib's only after an origin shift" % g)
            shifted += 1
        grey = mtype == 2
        if sites:
            general = sites[0][3]
            if len(general) != (len(ops) // 2 if grey else len(ops)):
                errors.append("group %d: general position count" % g)
            for k, pos in enumerate(general):
                op = ops[k]
                rot = points[hexagonal][op[0] - 1][2]
                w = cols(pos[4:13])
                m = cols(pos[13:22])
                theta = op[5]
                want_m = [[0] * 3 for _ in range(3)] if grey else [[theta * det(rot) * x for x in row] for row in rot]
                if w != rot or frac_mod1(pos[0:3], pos[3]) != frac_mod1(op[1:4], op[4]) or m != want_m:
                    errors.append("group %d: general position %d does not match operator %d" % (g, k + 1, k + 1))
                    break
    if types != [230, 230, 674, 517]:
        errors.append("type counts %s" % types)
    for e in errors[:40]:
        print(e)
    if errors:
        print("check_magnetic_data: %d problems" % len(errors))
        return 1
    print("check_magnetic_data: %s: 1651 groups agree with spglib (%d of them in the other origin choice)"
          % (path, shifted))
    return 0


if __name__ == "__main__":
    sys.exit(main())
