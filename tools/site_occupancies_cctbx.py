#!/usr/bin/python3
# True occupancies of the sites of the engine tests' partly occupied first sites: the control file's Occ
# (occupancy times m/M) divided by m/M, the site multiplicity m from cctbx's site symmetry and M the
# group's order. Prints the rows of refine/console/tests/first_site_occupancy_test.cpp.
from cctbx import crystal, sgtbx

cases = [
    ("P 42/m n m", (4.594, 4.594, 2.959, 90, 90, 90), [("Ti", (0.0, 0.0, 0.0), 0.0625), ("O", (0.305, 0.305, 0.0), 0.25)]),
]
for group, cell, atoms in cases:
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
    M = cs.space_group().order_z()
    for label, x, occ in atoms:
        m = sgtbx.site_symmetry(cs.unit_cell(), cs.space_group(), x).multiplicity()
        print(f"{group:12s} {label:3s} m {m:3d} M {M:3d}  Occ {occ:.5f}  true occupancy {occ * M / m:.5f}")
