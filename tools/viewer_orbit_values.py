#!/usr/bin/python3
# Wyckoff multiplicities from cctbx for the viewer's atom-orbit test: one representative point per
# position (the special operator applied to a general point) and its multiplicity in the full cell.
from cctbx import sgtbx

for number in (2, 14, 15, 62, 136, 139, 166, 194, 225, 230):
    sgi = sgtbx.space_group_info(number)
    table = sgi.wyckoff_table()
    for k in range(table.size()):
        pos = table.position(k)
        x = pos.special_op() * (0.1234, 0.2345, 0.3456)
        print(f'    {{"{number}", {{{x[0]:.6f}f, {x[1]:.6f}f, {x[2]:.6f}f}}, {pos.multiplicity()}}}, // {pos.letter()}')
