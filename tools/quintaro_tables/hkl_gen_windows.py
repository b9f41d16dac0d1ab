#!/usr/bin/python3
# Reference reflections of the HKL generator's windows that start at or near 2theta 0, from cctbx alone
# (lambda 1.5406 A): PbSO4 (Pnma, a 8.47949, b 5.39801, c 6.95933 A) over 2theta 0..30 degrees, and a
# 50 A cubic cell (P m -3 m) over 0.5..5 degrees; the unique non-absent reflections (Friedel's law) as
# "d h k l" rows sorted by decreasing d.
# Output: plot/core/tests/hkl_gen_windows.inc (run from the repository root).
import math

from cctbx import crystal, miller

LAMBDA = 1.5406


def rows(cell, symbol, tt_min, tt_max):
    sym = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    d_min = LAMBDA / (2 * math.sin(math.radians(tt_max / 2)))
    ms = miller.build_set(sym, anomalous_flag=False, d_min=d_min).remove_systematic_absences()
    d_max = LAMBDA / (2 * math.sin(math.radians(tt_min / 2))) if tt_min > 0 else math.inf
    return sorted(((d, h) for h, d in zip(ms.indices(), ms.d_spacings().data()) if d <= d_max), key=lambda r: -r[0])


cases = [("PbSO4_0_30", (8.47949, 5.39801, 6.95933, 90, 90, 90), "P n m a", 0.0, 30.0),
         ("Cubic50_05_5", (50, 50, 50, 90, 90, 90), "P m -3 m", 0.5, 5.0)]
with open("plot/core/tests/hkl_gen_windows.inc", "w") as out:
    out.write("// d h k l of the low-angle windows at 1.5406 A: cctbx miller.build_set with\n")
    out.write("// remove_systematic_absences (tools/quintaro_tables/hkl_gen_windows.py).\n")
    for name, cell, symbol, lo, hi in cases:
        r = rows(cell, symbol, lo, hi)
        out.write("const std::vector<Ref_Row> %s = { // %s, 2theta %g..%g, %d rows\n" % (name, symbol, lo, hi, len(r)))
        for d, h in r:
            out.write("    {%.10f, %d, %d, %d},\n" % (d, h[0], h[1], h[2]))
        out.write("};\n")
