#!/usr/bin/python3
"""Reflections of a P 63 structure with both atoms on the threefold axis (Zn 1/3 2/3 0, O 1/3 2/3 0.3826),
made with cctbx, for the test of peaks on special positions, and cctbx's site occupancy (site
multiplicity / general multiplicity) of each atom; with the Patterson groups cctbx derives for a few groups.
Writes fourier/core/tests/data/p63.fou; prints the values the test commits.
Run: /usr/bin/python3 tools/fourier_site_peaks.py (from the top folder).
"""
import cmath
import os
from cctbx import crystal, xray, sgtbx
from cctbx.array_family import flex

here = os.path.join(os.path.dirname(__file__), "..", "fourier", "core", "tests", "data")
sym = crystal.symmetry(unit_cell=(3.25, 3.25, 5.21, 90, 90, 120), space_group_symbol="P 63")
atoms = [("Zn1", "Zn", (1 / 3, 2 / 3, 0.0)), ("O1", "O", (1 / 3, 2 / 3, 0.3826))]
sc = flex.xray_scatterer()
for lab, el, x in atoms:
    sc.append(xray.scatterer(label=lab, scattering_type=el, site=x, u=0.01))
xs = xray.structure(crystal_symmetry=sym, scatterers=sc)
ms = sym.build_miller_set(anomalous_flag=False, d_min=0.6)
f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
with open(os.path.join(here, "p63.fou"), "w") as out:
    out.write("! P 63 Zn O on the threefold axis, F from cctbx (direct summation, u_iso 0.01)\n")
    for h, v in zip(f.indices(), f.data()):
        out.write("%4d%4d%4d %12.5f %12.5f %10.3f\n" % (h + (abs(v), abs(v), cmath.phase(v) * 57.29577951308232)))
order = sym.space_group().order_z()
for lab, el, x in atoms:
    ss = sym.special_position_settings().site_symmetry(x)
    print(lab, "occupancy", ss.multiplicity() / order, "special", ss.special_op_simplified())
for s in ["P 21 21 21", "P 63", "C 1 2/c 1", "I 41/a", "F d -3 m", "R -3 c:H", "P 64 2 2", "P 3"]:
    g = sgtbx.space_group_info(s).group().build_derived_patterson_group()
    print(s, "->", sgtbx.space_group_info(group=g), g.type().number())
