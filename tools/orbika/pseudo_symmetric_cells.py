#!/usr/bin/python3
# The cells the cell finder adopts for lattices a little off a higher symmetry, from cctbx alone: the
# highest-symmetry metric subgroup within 5 degrees (lattice_symmetry.metric_subgroups), its idealised
# cell and its delta (the largest angle between a two-fold axis and its plane normal).
# Printed as rows "name a b c alpha beta gamma delta group" for recip/core/tests/cell_finder_test.cpp.
from cctbx import crystal, uctbx
from cctbx.sgtbx import lattice_symmetry

cases = [("orthorhombic_off", (5.2, 7.1, 9.3, 90, 90.03, 90)),
         ("tetragonal_off", (5.0, 5.003, 8.0, 90.02, 90, 90)),
         ("hexagonal_off", (4.0, 4.0, 6.5, 90, 90, 120.04))]
for name, cell in cases:
    cs = crystal.symmetry(unit_cell=uctbx.unit_cell(cell), space_group_symbol="P1")
    best = lattice_symmetry.metric_subgroups(cs, max_delta=5.0).result_groups[0]
    p = best['best_subsym'].unit_cell().parameters()
    print(name, " ".join("%.5f" % v for v in p), "%.5f" % best['max_angular_difference'],
          str(best['best_subsym'].space_group_info()).replace(" ", ""))

# The orthorhombic case as a four-circle angle file for orbika's scripted run (recip/app/tests/data):
# reflections to d = 2 A of the 0.03-degree-off cell in a turned frame, the angles by make_fixtures.py's
# four-circle rule; the input file's own cell is another one, so that the status bar shows the finder's.
if __name__ == "__main__":
    import os
    import sys

    import numpy as np

    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    import make_fixtures as mf

    cell = cases[0][1]
    ub = mf.ub_of(cell, (20, 35, -50))
    lines = ["%.6f %.6f %.6f %.6f" % mf.four_circle(ub @ np.array(h, float), 1.0) for h in mf.indices(cell, 2.0, 4)]
    data = os.path.join(here, "..", "..", "recip", "app", "tests", "data")
    with open(os.path.join(data, "pseudo_orthorhombic_4c.dat"), "w") as f:
        f.write("".join(l + "\n" for l in lines))
    with open(os.path.join(data, "pseudo_orthorhombic.tsl"), "w") as f:
        f.write("TITLE a lattice 0.03 degrees off orthorhombic, from four-circle angles\n"
                "CELL 6 6 6 90 90 90\nSPGR P 1\nWAVE 1.0\nDIFGEOM 1\nANGFIL pseudo_orthorhombic_4c.dat\n")
