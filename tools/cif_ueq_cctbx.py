#!/usr/bin/python3
# U_eq of the anisotropic atoms of refine/console/tests/data/cif_values/ueq_*.pcr by cctbx (adptbx), from
# the U_ij (CIF axes) their betas were made from; printed for refine/console/tests/cif_values_job_test.cpp.
from cctbx import uctbx, adptbx

cases = [
    ("ueq_monoclinic", (6, 7, 8, 90, 115, 90), (0.020, 0.015, 0.025, 0.002, 0.008, 0.003)),
    ("ueq_triclinic", (5, 6, 7, 80, 100, 110), (0.010, 0.020, 0.015, -0.003, 0.004, 0.002)),
]
for name, cell, u in cases:
    uc = uctbx.unit_cell(cell)
    print(f"{name:16s} U_eq {adptbx.u_star_as_u_iso(uc, adptbx.u_cif_as_u_star(uc, u)):.6f}  diagonal mean {sum(u[:3]) / 3:.6f}")
