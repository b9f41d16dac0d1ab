#!/usr/bin/python3
# Reference reflections of the HKL generator's PbSO4 check, from cctbx alone: Pnma, a 8.47949, b 5.39801,
# c 6.95933 A, lambda 1.5406 A, 2theta 10..100 degrees; the unique non-absent reflections (Friedel's law)
# as "d h k l" rows sorted by decreasing d.
# Output: plot/core/tests/hkl_gen_pbso4.inc (run from the repository root).
from cctbx import crystal, miller

sym = crystal.symmetry(unit_cell=(8.47949, 5.39801, 6.95933, 90, 90, 90), space_group_symbol="P n m a")
ms = miller.build_set(sym, anomalous_flag=False, d_min=1.5406 / (2 * 0.766044443118978)).remove_systematic_absences()
d_max = 1.5406 / (2 * 0.0871557427476582)  # sin(5 deg)
rows = sorted(((d, h) for h, d in zip(ms.indices(), ms.d_spacings().data()) if d <= d_max), key=lambda r: -r[0])
with open("plot/core/tests/hkl_gen_pbso4.inc", "w") as out:
    out.write("// d h k l of PbSO4 (Pnma) for 2theta 10..100 at 1.5406 A: cctbx miller.build_set with\n")
    out.write("// remove_systematic_absences (tools/quintaro_tables/hkl_gen_pbso4.py). %d rows.\n" % len(rows))
    for d, h in rows:
        out.write("{%.10f, %d, %d, %d},\n" % (d, h[0], h[1], h[2]))
