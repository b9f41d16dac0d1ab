#!/usr/bin/python3
# Neutron F^2 of tests/examples/data/absorbers/absorbers.pcr (P m -3 m, a = 6 A: Gd, Sm, Eu, Cd, B, Li) from
# python3-cctbx with Sears' complex bound coherent lengths (cctbx.eltbx.neutron.neutron_news_1992_table; the
# imaginary part as f''), in 10^-24 cm^2 as crvk's .hkl gives F^2. One row per reflection h >= k >= l >= 0
# (F^2 of P m -3 m does not change under permutations and sign changes of the indices) to d = 0.8 A.
# Output: tests/examples/data/absorbers/absorbers_cctbx.txt
#   /usr/bin/python3 tools/neutron_lengths/absorbers_cctbx.py > tests/examples/data/absorbers/absorbers_cctbx.txt
import math
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import neutron, xray_scattering

ATOMS = [("Gd", (0, 0, 0), 0.4), ("Sm", (0.5, 0.5, 0.5), 0.5), ("Eu", (0.5, 0, 0), 0.6), ("Cd", (0, 0.5, 0.5), 0.7),
         ("B", (0.2, 0, 0), 0.8), ("Li", (0.25, 0.25, 0.25), 0.5)]
cs = crystal.symmetry(unit_cell=(6, 6, 6, 90, 90, 90), space_group_symbol="P m -3 m")
sc = []
for el, xyz, B in ATOMS:
    s = xray.scatterer(label=el, site=xyz, u=B / (8 * math.pi ** 2), scattering_type=el)
    s.fdp = neutron.neutron_news_1992_table(el).bound_coh_scatt_length().imag
    sc.append(s)
xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(sc))
xs.scattering_type_registry(custom_dict={
    el: xray_scattering.gaussian(neutron.neutron_news_1992_table(el).bound_coh_scatt_length().real)
    for el, _, _ in ATOMS})
idx = [(h, k, l) for h in range(0, 9) for k in range(0, h + 1) for l in range(0, k + 1)
       if (h, k, l) != (0, 0, 0) and cs.unit_cell().d((h, k, l)) >= 0.8]
ms = miller.set(cs, flex.miller_index(idx), anomalous_flag=False)
F = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
print("# h k l F^2 (10^-24 cm^2): cctbx direct sum with Sears' complex lengths, written by")
print("# tools/neutron_lengths/absorbers_cctbx.py")
for h, f in zip(idx, F):
    print("%d %d %d %.6f" % (h + (abs(f) ** 2 * 0.01,)))
