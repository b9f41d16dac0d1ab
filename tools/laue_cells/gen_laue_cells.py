#!/usr/bin/python3
"""Writes the cell cases of the engine's cell constraints by Laue class
(refine/codes/tests/data/laue_cells_cctbx.txt) with cctbx.uctbx and cctbx.sgtbx. For each Laue class
(and each unique axis of the monoclinic class) random cells of that class are drawn, checked with
sgtbx's is_compatible_unit_cell against a group of the class, and disturbed in the parameters that the
class ties; the engine must recover the tied cell from the disturbed one. Lines, '|' separated:
  class|setting|a b c alpha beta gamma given|a b c alpha beta gamma tied|A B C D E F
with 1/d^2 = A h^2 + B k^2 + C l^2 + D k l + E h l + F h k from uctbx's reciprocal_metrical_matrix().
Run with the Debian python3-cctbx: /usr/bin/python3 tools/laue_cells/gen_laue_cells.py > FILE
"""
import random

from cctbx import sgtbx, uctbx

# Laue class number, the setting choice the engine reads (monoclinic only), a group of the class.
CLASSES = [
    (1, "", "P -1"),
    (2, "b1", "P 1 2/m 1"),
    (2, "c1", "P 1 1 2/m"),
    (2, "a1", "P 2/m 1 1"),
    (2, "-b1", "P 1 2/m 1"),
    (3, "", "P m m m"),
    (4, "", "P 4/m"),
    (5, "", "P 4/m m m"),
    (6, "", "R -3 :R"),
    (7, "", "R -3 m :R"),
    (8, "", "P -3"),
    (9, "", "P -3 m 1"),
    (10, "", "P -3 1 m"),
    (11, "", "P 6/m"),
    (12, "", "P 6/m m m"),
    (13, "", "P m -3"),
    (14, "", "P m -3 m"),
]
PER_CLASS = 6


def r(lo, hi):
    return round(random.uniform(lo, hi), 4)


def tied_and_given(laue, setting):
    a, b, c = r(3.0, 20.0), r(3.0, 20.0), r(3.0, 20.0)
    al, be, ga = r(70.0, 115.0), r(70.0, 115.0), r(70.0, 115.0)
    given = [a, b, c, al, be, ga]
    off = lambda v: round(v + random.uniform(-0.3, 0.3), 4)
    if laue == 1:
        tied = list(given)
    elif laue == 2:
        axis = setting.lstrip("-")[0]
        tied = list(given)
        fixed = {"b": (3, 5), "c": (3, 4), "a": (4, 5)}[axis]
        for j in fixed:
            tied[j] = 90.0
    elif laue == 3:
        tied = [a, b, c, 90.0, 90.0, 90.0]
    elif laue in (4, 5):
        tied = [a, a, c, 90.0, 90.0, 90.0]
        given = [a, off(a), c, off(90.0), off(90.0), off(90.0)]
    elif laue in (6, 7):
        al = r(50.0, 100.0)
        tied = [a, a, a, al, al, al]
        given = [a, off(a), off(a), al, off(al), off(al)]
    elif laue in range(8, 13):
        tied = [a, a, c, 90.0, 90.0, 120.0]
        given = [a, off(a), c, off(90.0), off(90.0), off(120.0)]
    else:
        tied = [a, a, a, 90.0, 90.0, 90.0]
        given = [a, off(a), off(a), off(90.0), off(90.0), off(90.0)]
    return given, tied


def main():
    random.seed(20261219)
    print("# Cells of every Laue class and the reciprocal metric of the tied cell, from cctbx.uctbx;")
    print("# written by tools/laue_cells/gen_laue_cells.py (class|setting|given|tied|A B C D E F).")
    for laue, setting, symbol in CLASSES:
        group = sgtbx.space_group_info(symbol).group()
        n = 0
        while n < PER_CLASS:
            given, tied = tied_and_given(laue, setting)
            cell = uctbx.unit_cell(tuple(tied))
            if cell.volume() < 1.0:
                continue
            if not group.is_compatible_unit_cell(cell):
                raise SystemExit("cctbx finds %s incompatible with %s" % (tied, symbol))
            g11, g22, g33, g12, g13, g23 = cell.reciprocal_metrical_matrix()
            coeffs = [g11, g22, g33, 2 * g23, 2 * g13, 2 * g12]
            print("%d|%s|%s|%s|%s" % (laue, setting, " ".join("%.4f" % v for v in given),
                                      " ".join("%.4f" % v for v in tied),
                                      " ".join("%.9e" % v for v in coeffs)))
            n += 1


if __name__ == "__main__":
    main()
