# Peer timing for the structure-factor benchmarks: python3-cctbx's direct structure factors of a structure
# in P 1 21/c 1, read from the file the benchmark writes (first line the cell; "a label type x y z biso";
# "h h k l"), with the scattering table named by the second argument. Prints the best of three CPU times.
import sys, time
from cctbx import crystal, miller, xray
from cctbx.array_family import flex

lines = open(sys.argv[1]).read().split("\n")
cell = tuple(float(v) for v in lines[0].split())
cs = crystal.symmetry(unit_cell=cell, space_group_symbol="P 1 21/c 1")
sc = flex.xray_scatterer()
hkl = flex.miller_index()
for l in lines[1:]:
    w = l.split()
    if not w:
        continue
    if w[0] == "a":
        sc.append(xray.scatterer(label=w[1], site=tuple(float(v) for v in w[3:6]), b=float(w[6]),
                                 occupancy=1.0, scattering_type=w[2]))
    else:
        hkl.append(tuple(int(v) for v in w[1:4]))
xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
xs.scattering_type_registry(table=sys.argv[2])
ms = miller.set(cs, hkl, anomalous_flag=False)
best = 1e9
for _ in range(3):
    t = time.process_time()
    f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    best = min(best, time.process_time() - t)
print(best)
