#!/usr/bin/python3
# Free coordinates and free displacement components of the sites of two structures with special
# positions (spinel MgAl2O4 in F d -3 m origin 2, U3Si2 in P 4/m b m), from python3-cctbx, and the
# special operator of each site (it maps the site onto itself). Printed once; the values are committed
# in lib/codes/tests/vary_structures_test.cpp.
from cctbx import crystal, sgtbx

structures = {
    "-F 4vw 2vw 3": ("Fd-3m:2", (8.08, 8.08, 8.08, 90, 90, 90),
                     [("Mg1", (0.125, 0.125, 0.125)), ("Al1", (0.5, 0.5, 0.5)), ("O1", (0.2624, 0.2624, 0.2624))]),
    "-P 4 2ab": ("P4/mbm", (7.33, 7.33, 3.90, 90, 90, 90),
                 [("U1", (0.0, 0.0, 0.0)), ("U2", (0.181, 0.681, 0.5)), ("Si1", (0.389, 0.889, 0.0))]),
}
for hall, (name, cell, sites) in structures.items():
    sym = crystal.symmetry(unit_cell=cell, space_group=sgtbx.space_group(hall))
    sps = sym.special_position_settings(min_distance_sym_equiv=0.01)
    for label, x in sites:
        ss = sps.site_symmetry(x)
        print(name, label, ss.site_constraints().n_independent_params(),
              ss.adp_constraints().n_independent_params(), ss.special_op())
