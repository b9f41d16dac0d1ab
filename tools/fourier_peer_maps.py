#!/usr/bin/python3
"""Reference reflections and maps for the tests of the console Fourier program, made with cctbx.

Writes into fourier/core/tests/data/:
  acentric.fou      h k l |F| |F| phase of a three-atom P 21 21 21 structure (asymmetric unit, d > 0.7 A)
  acentric_diff.fou h k l |F(all)| |F(without O1)| phase(without O1): a difference map that misses O1
  acentric_p1.txt   every h of the P1 sphere, Friedel mates included, with A B of F(h) (cctbx's
                    expand_to_p1 + generate_bijvoet_mates), for a direct double-precision summation
  acentric_cctbx.txt cctbx's volume-scaled fft_map on a 32^3 grid plus F000/V at every 97th point
  acentric_patterson.txt cctbx's Patterson map of the same moduli at the same points
Run: /usr/bin/python3 tools/fourier_peer_maps.py (from the top folder).
"""
import cmath
import os
from cctbx import crystal, xray, maptbx, miller
from cctbx.array_family import flex

here = os.path.join(os.path.dirname(__file__), "..", "fourier", "core", "tests", "data")
sym = crystal.symmetry(unit_cell=(5.1, 6.2, 7.3, 90, 90, 90), space_group_symbol="P 21 21 21")
atoms = [("Fe1", "Fe", (0.12, 0.23, 0.34)), ("Si1", "Si", (0.41, 0.07, 0.18)), ("O1", "O", (0.29, 0.38, 0.61))]


def structure(names):
    sc = flex.xray_scatterer()
    for lab, el, x in atoms:
        if lab in names:
            sc.append(xray.scatterer(label=lab, scattering_type=el, site=x, u=0.02))
    return xray.structure(crystal_symmetry=sym, scatterers=sc)


full = structure({"Fe1", "Si1", "O1"})
part = structure({"Fe1", "Si1"})
ms = sym.build_miller_set(anomalous_flag=False, d_min=0.7)
f_full = ms.structure_factors_from_scatterers(full, algorithm="direct").f_calc()
f_part = ms.structure_factors_from_scatterers(part, algorithm="direct").f_calc()

with open(os.path.join(here, "acentric.fou"), "w") as out:
    out.write("! P 21 21 21 Fe Si O, F from cctbx (direct summation, u_iso 0.02)\n")
    for h, f in zip(f_full.indices(), f_full.data()):
        a = abs(f)
        out.write("%4d%4d%4d %12.5f %12.5f %10.3f\n" % (h + (a, a, cmath.phase(f) * 57.29577951308232)))
with open(os.path.join(here, "acentric_diff.fou"), "w") as out:
    out.write("! Fo of Fe Si O, Fc and phase of Fe Si alone (cctbx)\n")
    for h, fo, fc in zip(f_full.indices(), f_full.data(), f_part.data()):
        out.write("%4d%4d%4d %12.5f %12.5f %10.3f\n" % (h + (abs(fo), abs(fc), cmath.phase(fc) * 57.29577951308232)))

p1 = f_full.expand_to_p1().generate_bijvoet_mates()
with open(os.path.join(here, "acentric_p1.txt"), "w") as out:
    out.write("# h k l A B of F(h) over the whole sphere, P1 with Friedel mates (cctbx)\n")
    for h, f in zip(p1.indices(), p1.data()):
        out.write("%4d%4d%4d %14.7f %14.7f\n" % (h + (f.real, f.imag)))

f000 = 26 + 14 + 8  # sum of Z per asymmetric unit times 4 below
F000 = 4.0 * f000
gridding = maptbx.crystal_gridding(unit_cell=sym.unit_cell(), space_group_info=sym.space_group_info(),
                                   pre_determined_n_real=(32, 32, 32))
fm = f_full.fft_map(crystal_gridding=gridding)
fm.apply_volume_scaling()
rho = fm.real_map_unpadded()
V = sym.unit_cell().volume()
with open(os.path.join(here, "acentric_cctbx.txt"), "w") as out:
    out.write("# i j k rho (cctbx fft_map, volume scaled, + F000/V with F000 = %.1f, V = %.6f)\n" % (F000, V))
    n = 0
    for k in range(32):
        for j in range(32):
            for i in range(32):
                if n % 97 == 0:
                    out.write("%3d%3d%3d %14.7f\n" % (i, j, k, rho[i, j, k] + F000 / V))
                n += 1
print(f_full.size(), p1.size(), V)

# The Patterson map of the same |F|: |F|^2 with phase 0 in the Patterson group (P m m m), every 97th point.
amp = abs(f_full)
ps = f_full.patterson_symmetry()
f2 = miller.array(miller.set(ps, f_full.indices(), anomalous_flag=False),
                  data=flex.complex_double(flex.pow2(amp.data()), flex.double(amp.size(), 0)))
pm = f2.fft_map(crystal_gridding=maptbx.crystal_gridding(unit_cell=sym.unit_cell(), space_group_info=ps.space_group_info(),
                                                          pre_determined_n_real=(32, 32, 32)))
pm.apply_volume_scaling()
prho = pm.real_map_unpadded()
with open(os.path.join(here, "acentric_patterson.txt"), "w") as out:
    out.write("# i j k P (cctbx fft_map of |F|^2 in the Patterson group P m m m, volume scaled)\n")
    n = 0
    for k in range(32):
        for j in range(32):
            for i in range(32):
                if n % 97 == 0:
                    out.write("%3d%3d%3d %16.6f\n" % (i, j, k, prho[i, j, k]))
                n += 1
