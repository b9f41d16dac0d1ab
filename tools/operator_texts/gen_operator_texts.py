#!/usr/bin/python3
"""Writes the operator-text cases the symmetry module is checked against
(lib/symmetry/tests/data/operator_texts_cctbx.txt) with cctbx's rt_mx.as_xyz(). Lines, '|' separated:
  op|r11 r12 ... r33|t1 t2 t3|tden|text     an integer rotation and a translation in 1/tden
  mat|m11 ... m33|mden|t1 t2 t3|tden|text   a rational matrix in 1/mden and a translation in 1/tden
The texts are cctbx's own ("2*x", "1/2*x"); the test reads them in the library's notation ("2x", "x/2").
Run with the Debian python3-cctbx: /usr/bin/python3 tools/operator_texts/gen_operator_texts.py > FILE
"""
import itertools
import random

from cctbx import sgtbx


def op_line(r, t, tden):
    text = sgtbx.rt_mx(sgtbx.rot_mx(tuple(r), 1), sgtbx.tr_vec(tuple(t), tden)).as_xyz()
    return "op|%s|%s|%d|%s" % (" ".join(map(str, r)), " ".join(map(str, t)), tden, text)


def mat_line(m, mden, t, tden):
    text = sgtbx.rt_mx(sgtbx.rot_mx(tuple(m), mden), sgtbx.tr_vec(tuple(t), tden)).as_xyz()
    return "mat|%s|%d|%s|%d|%s" % (" ".join(map(str, m)), mden, " ".join(map(str, t)), tden, text)


def main():
    lines = []
    seen = set()
    # Every operator of every tabulated setting of the 230 groups.
    for symbol in sgtbx.space_group_symbol_iterator():
        group = sgtbx.space_group(symbol.hall())
        for op in group:
            key = (op.r().num(), op.t().num(), op.t().den())
            if key in seen:
                continue
            seen.add(key)
            lines.append(op_line(op.r().num(), op.t().num(), op.t().den()))
    # Integer rotations the groups do not hold: larger elements and translations beyond the cell.
    rng = random.Random(20261219)
    # Elements within the three columns the library writes them in.
    elements = [-99, -2, -1, 0, 1, 2, 99, 100, 999]
    # The library writes a fraction while numerator and denominator stay within 24, decimals beyond:
    # the translations keep to fractions both write.
    shifts = [-48, -30, -12, -7, -1, 0, 1, 5, 11, 13, 23, 24, 36, 48]
    for _ in range(1500):
        rows = []
        for _ in range(3):
            row = [0, 0, 0]
            while row == [0, 0, 0]:
                row = [rng.choice(elements) for _ in range(3)]
            rows += row
        lines.append(op_line(rows, [rng.choice(shifts) for _ in range(3)], 24))
    # Rational matrices: coefficients in twelfths, zero rows included.
    coefficients = [0, 0, 0, 12, -12, 6, -6, 4, -4, 8, -8, 3, -3, 9, -9, 24, -24, 18, -18, 2, -2, 10, -10, 1, -11]
    for _ in range(1500):
        m = [rng.choice(coefficients) for _ in range(9)]
        lines.append(mat_line(m, 12, [rng.choice(shifts) for _ in range(3)], 24))
    for m in itertools.product([0, 12, -6], repeat=3):
        lines.append(mat_line(list(m) + [0, 0, 0, 0, 4, 0], 12, [0, 3, -6], 12))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
