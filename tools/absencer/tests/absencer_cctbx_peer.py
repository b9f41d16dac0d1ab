#!/usr/bin/env python3
"""cctbx peer of Absencer's single-crystal selection. For a space group (Hall symbol) it builds a random
structure, computes |F|^2 with cctbx for the unique reflections to d = 1.2 A, sets the systematically
absent ones to 0.1 % of the maximum, adds noise (sigma = 1 % of the maximum plus 2 % of I) and writes the
list in the free, SHELX and CIF layouts. Then, for every Hall symbol of the settings file (one per line:
entry number and Hall symbol), it says whether cctbx's space_group.is_sys_absent finds it compatible
with every strong good reflection (I > 3 sigma and I above 3 % of the maximum), and its absence count
(absent reflections that are weak or not good).
Run: absencer_cctbx_peer.py <hall> <settings file> <output folder>
"""
import os
import random
import sys

from cctbx import crystal, miller, sgtbx, xray
from cctbx.array_family import flex

hall, settings_file, out = sys.argv[1], sys.argv[2], sys.argv[3]
random.seed(12345)
sg = sgtbx.space_group(hall)
info = sgtbx.space_group_info(group=sg)
cell = {"triclinic": (5.1, 6.3, 7.2, 80, 85, 75), "monoclinic": (5.1, 6.3, 7.2, 90, 103.5, 90),
        "orthorhombic": (5.1, 6.3, 7.2, 90, 90, 90), "tetragonal": (6.1, 6.1, 8.4, 90, 90, 90),
        "cubic": (8.3, 8.3, 8.3, 90, 90, 90)}[str(info.group().crystal_system()).lower()]
cs = crystal.symmetry(unit_cell=cell, space_group_info=info)
sc = flex.xray_scatterer()
for i in range(6):
    sc.append(xray.scatterer(label="C%d" % i, site=(random.random(), random.random(), random.random()), u=0.01,
                             scattering_type="C"))
xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
# every reflection to d = 1.2 A once per symmetry class of the group, the absent ones included
p1 = miller.build_set(crystal.symmetry(unit_cell=cell, space_group_symbol="P 1"), anomalous_flag=False, d_min=1.2)
asu = miller.set(cs, p1.indices(), anomalous_flag=False).map_to_asu()
rows = sorted(set(tuple(h) for h in asu.indices()), key=lambda h: (abs(h[0]) + abs(h[1]) + abs(h[2]), h))[:3000]
f2 = xs.structure_factors(d_min=1.2, algorithm="direct").f_calc().as_intensity_array().map_to_asu()
value = {tuple(h): v for h, v in zip(f2.indices(), f2.data())}
imax = max(value.values())
data = []
for h in rows:
    i = imax * 0.001 if sg.is_sys_absent(h) else value.get(h, imax * 0.001)
    s = 0.01 * imax + 0.02 * i
    i = max(0.0, i + random.gauss(0, 0.2 * s))
    data.append((h, i, s))
os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "data.free"), "w") as f:
    for h, i, s in data:
        f.write("%d %d %d %.4f %.4f\n" % (h + (i, s)))
with open(os.path.join(out, "data.hkl"), "w") as f:
    for h, i, s in data:
        f.write("%4d%4d%4d%8.2f%8.2f\n" % (h + (min(i, 99999.0), min(s, 99999.0))))
    f.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0.0, 0.0))
with open(os.path.join(out, "data.cif"), "w") as f:
    f.write("data_peer\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
            "_refln_F_squared_sigma\n")
    for h, i, s in data:
        f.write("%4d%5d%5d%9.2f%9.2f\n" % (h + (min(i, 999999.0), min(s, 999999.0))))
# the expected verdicts, with the data as the SHELX layout holds them (its 2-decimal values)
rd = []
for line in open(os.path.join(out, "data.hkl")):
    h = (int(line[0:4]), int(line[4:8]), int(line[8:12]))
    rd.append((h, float(line[12:20]), float(line[20:28])))
top = max(i for _, i, _ in rd)
t = top * 0.03
with open(os.path.join(out, "expected.txt"), "w") as f:
    for line in open(settings_file):
        entry, hs = line.split(None, 1)
        g = sgtbx.space_group(hs.strip())
        ok, count = True, 0
        for h, i, s in rd:
            if not g.is_sys_absent(h):
                continue
            good = i > 3.0 * s
            if (not good) or t > i:
                count += 1
            if i > t and good:
                ok = False
                break
        f.write("%s %d %d\n" % (entry, 1 if ok else 0, count))
