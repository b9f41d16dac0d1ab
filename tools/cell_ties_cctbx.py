#!/usr/bin/python3
"""Expected cell ties of groups and settings, from cctbx: each group's average of three unrelated
triclinic cells (sgtbx.space_group.average_unit_cell) read for the parameters that are equal or fixed
on all three, and the reciprocal metrical matrix for the coefficients of 1/d^2 that vanish or follow
another. Writes lib/symmetry/tests/data/cell_ties_cctbx.txt."""
import sys
from cctbx import sgtbx, uctbx

ROWS = [
    # (text given to the library, generators when the group is built from them)
    ("P -1", None), ("P 1", None),
    ("P 1 2/m 1", None), ("P 1 21/c 1", None), ("C 1 2/c 1", None), ("I 1 2/a 1", None),
    ("P 1 1 2/m", None), ("P 1 1 21/b", None), ("P 2/m 1 1", None), ("B 2/b 1 1", None),
    ("P n m a", None), ("P b n m", None), ("F d d d", None), ("C m c m", None),
    ("P 4/m", None), ("I 41/a", None), ("P 4/m m m", None), ("I 41/a m d", None), ("P 42/n b c", None),
    ("R -3 :R", None), ("R -3 m :R", None), ("R 3 c :R", None),
    ("R -3 :H", None), ("R -3 c :H", None), ("R 3 m :H", None),
    ("P -3", None), ("P -3 m 1", None), ("P -3 1 m", None), ("P 3 1 2", None), ("P 31 2 1", None),
    ("P 6/m", None), ("P 63/m m c", None), ("P -6 2 m", None),
    ("P m -3", None), ("I a -3", None), ("F m -3 m", None), ("F d -3 m", None), ("I a -3 d", None),
    ("P 4 3 2", None),
    # Settings no symbol letter names: a fourfold axis along a, a threefold axis on a cell with gamma 60,
    # a twofold axis along a face diagonal.
    ("", ["x,-z,y"]), ("", ["-x-y,x,z"]), ("", ["y,x,-z"]), ("", ["-x,-y,z", "y,x,-z", "z,x,y"]),
    # Cells no reduction gives: a twofold axis along a on the cell a + b, b, c; the face-centred cubic
    # lattice on its primitive 60-degree cell (a coefficient -2/3 times another).
    ("", ["x,-2x-y,-z"]), ("", ["x+y+z,-z,-x", "z,x,y"]),
]

CELLS = [(5.1, 6.3, 7.7, 81.0, 97.0, 103.0), (6.9, 4.4, 9.2, 99.5, 84.0, 76.0),
         (8.2, 7.9, 5.3, 70.0, 110.0, 95.0)]


def group(text, gens):
    if gens is None:
        return sgtbx.space_group_info(text).group()
    g = sgtbx.space_group()
    for s in gens:
        g.expand_smx(s)
    return g


def ties(g):
    cells, coefs = [], []
    for c in CELLS:
        uc = g.average_unit_cell(uctbx.unit_cell(c))
        cells.append(uc.parameters())
        r = uc.reciprocal_metrical_matrix()  # 11 22 33 12 13 23
        coefs.append((r[0], r[1], r[2], 2 * r[5], 2 * r[4], 2 * r[3]))
    cell = []
    for p in range(6):
        vals = [c[p] for c in cells]
        if p >= 3 and max(vals) - min(vals) < 1e-6:
            cell.append("f%.6f" % vals[0])
            continue
        lead = p
        for q in range(3 if p >= 3 else 0, p):
            if cell[q] == str(q) and all(abs(c[p] - c[q]) < 1e-7 * abs(c[q]) for c in cells):
                lead = q
                break
        cell.append(str(lead))
    metric = []
    for p in range(6):
        scale = max(abs(c[0]) + abs(c[1]) + abs(c[2]) for c in coefs)
        if all(abs(c[p]) < 1e-9 * scale for c in coefs):
            metric.append("0")
            continue
        tok = "%d:1" % p
        for q in range(p):
            if metric[q] != "%d:1" % q:
                continue
            r = coefs[0][p] / coefs[0][q]
            if all(abs(c[p] - r * c[q]) < 1e-9 * scale for c in coefs):
                tok = "%d:%g" % (q, round(r, 6))
                break
        metric.append(tok)
    return cell, metric


def main():
    out = sys.stdout
    out.write("# Cell ties by cctbx.sgtbx (average_unit_cell of three triclinic cells; Debian python3-cctbx).\n")
    out.write("# group text | generators (;) | a b c alpha beta gamma: leader index or f<fixed degrees> |"
              " A B C D E F of 1/d^2: leader:factor or 0 | 1 when the free cell parameters are as many as\n"
              "# the metric's independent elements (tensor_rank_2_constraints), 0 when a relation is no equality\n")
    for text, gens in ROWS:
        g = group(text, gens)
        cell, metric = ties(g)
        free = sum(1 for p, t in enumerate(cell) if t == str(p))
        whole = int(free == sgtbx.tensor_rank_2_constraints(g, False).n_independent_params())
        out.write("%s|%s|%s|%s|%d\n" % (text, ";".join(gens or []), " ".join(cell), " ".join(metric), whole))


main()
