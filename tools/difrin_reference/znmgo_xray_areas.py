#!/usr/bin/python3
# The integrated X-ray peak areas of tools/difrin/tests/data/znmgo.tsl (Zn0.9Mg0.1O, P 63 m c, Cu K-alpha1)
# computed independently of difrin: reflections, multiplicities and |F|^2 from python3-cctbx (it1992 form
# factors, Sasaki's f', f'' at 1.5406 A), times 1/V, the powder Lorentz factor 0.5/(cos t sin^2 t) and the
# polarisation (1 + cos^2 2t)/2 of an unpolarised beam, summed per group of coincident peaks. Each row:
# the window (halfway to the neighbouring groups, at most 3 degrees) and the area; groups with a
# neighbour nearer than 1.2 degrees or weaker than 2 % of the strongest are left out. Prints the rows of
# tools/difrin/tests/template_pattern_test.cpp.
import math
import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki

lam = 1.5406
cs = crystal.symmetry(unit_cell=(3.25, 3.25, 5.207, 90, 90, 120), space_group_symbol="P 63 m c")
atoms = [("Zn1", "Zn", (1 / 3, 2 / 3, 0.0), 0.6, 0.9), ("Mg1", "Mg", (1 / 3, 2 / 3, 0.0), 0.6, 0.1),
         ("O1", "O", (1 / 3, 2 / 3, 0.382), 0.8, 1.0)]
sc = flex.xray_scatterer()
for l, e, x, b, occ in atoms:
    t = xray.scatterer(label=l, site=x, b=b, occupancy=occ, scattering_type=e)
    fp = sasaki.table(e).at_angstrom(lam)
    t.fp, t.fdp = fp.fp(), fp.fdp()
    sc.append(t)
xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
xs.scattering_type_registry(table="it1992")
thmax = 120.0
stlmax = math.sin(math.radians(min((10 + thmax) / 2, 90))) / lam
ms = miller.build_set(cs, anomalous_flag=False, d_min=1 / (2 * stlmax))
f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
vol = cs.unit_cell().volume()
groups = []
for F, m, d in sorted(zip(f.data(), ms.multiplicities().data(), ms.d_spacings().data()), key=lambda r: -r[2]):
    th = math.asin(lam / (2 * d))
    tt = 2 * math.degrees(th)
    if tt > thmax - 3: continue
    area = m * abs(F) ** 2 / vol * 0.5 / (math.cos(th) * math.sin(th) ** 2) * (1 + math.cos(2 * th) ** 2) / 2
    if groups and tt - groups[-1][0] < 0.02: groups[-1][1] += area
    else: groups.append([tt, area])
big = max(a for _, a in groups)
for k, (tt, area) in enumerate(groups):
    lo = (groups[k - 1][0] + tt) / 2 if k else tt - 3
    hi = (groups[k + 1][0] + tt) / 2 if k + 1 < len(groups) else tt + 3
    if min(tt - lo, hi - tt) < 0.6 or area < 0.02 * big: continue
    lo, hi = max(lo, tt - 3), min(hi, tt + 3)
    print("    {%.3f, %.3f, %.6g}," % (lo, hi, area))
