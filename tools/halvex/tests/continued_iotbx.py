#!/usr/bin/python3
# Expected values of HalvexSingleFile.ShelxContinuationsAfterAnyField: tests/data/continued.res read by
# iotbx.shelx (python3-cctbx); for each site x y z, the occupancy column (site factor times site
# multiplicity over the group's order), Biso = 8 pi^2 U or the betas (adptbx.u_star_as_beta, order b11 b22
# b33 b12 b13 b23). Run: /usr/bin/python3 tools/halvex/tests/continued_iotbx.py
import math
import os

from cctbx import adptbx
import iotbx.shelx

here = os.path.dirname(os.path.abspath(__file__))
xs = iotbx.shelx._cctbx_xray_structure_from(file=open(os.path.join(here, "data", "continued.res")))
order = xs.space_group().order_z()
for i, sc in enumerate(xs.scatterers()):
    occ = sc.occupancy * xs.site_symmetry_table().get(i).multiplicity() / order
    x = " ".join("%.5f" % v for v in sc.site)
    if sc.flags.use_u_aniso():
        b = " ".join("%.9g" % v for v in adptbx.u_star_as_beta(sc.u_star))
        print("%s %s %.6g beta %s" % (sc.label, x, occ, b))
    else:
        print("%s %s %.6g biso %.7g" % (sc.label, x, occ, 8 * math.pi ** 2 * sc.u_iso))
