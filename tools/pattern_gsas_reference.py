#!/usr/bin/python3
# Expected values of the GSAS reader on the PbSO4 laboratory X-ray pattern: an independent numpy reading
# of the fixed columns (ten groups of a 2-column counter number and a 6-column intensity to an 80-column
# record) after the BANK line. Writes lib/pattern/tests/data/pbso4_gsas_reference.txt:
# a line "npts xmin step" and then one line "x y variance" per point (variance = intensity / counters).
import sys
import numpy as np

src = sys.argv[1] if len(sys.argv) > 1 else "examples/pbso4/PBSO4.XRA"
out = sys.argv[2] if len(sys.argv) > 2 else "lib/pattern/tests/data/pbso4_gsas_reference.txt"
lines = open(src, newline="").read().replace("\r", "").split("\n")
bank = next(i for i, l in enumerate(lines) if l[:4] == "BANK")
f = lines[bank][4:].split()
nchan, bcoef1, bcoef2 = int(f[1]), float(f[4]), float(f[5])
records = [l[:80].ljust(80) for l in lines[bank + 1:] if l.strip()]
groups = np.array([[r[8 * j:8 * j + 8] for j in range(10)] for r in records]).ravel()[:nchan]
counters = np.array([int(g[:2]) if g[:2].strip() else 0 for g in groups])
y = np.array([float(g[2:]) if g[2:].strip() else 0.0 for g in groups], dtype=np.float32)
counters[counters == 0] = 1
var = (np.abs(y) / counters).astype(np.float32)
xmin, step = np.float32(bcoef1 / 100.0), np.float32(bcoef2 / 100.0)
x = (xmin + np.arange(nchan, dtype=np.float32) * step).astype(np.float32)
with open(out, "w") as o:
    o.write("# numpy reading of PBSO4.XRA (tools/pattern_gsas_reference.py)\n")
    o.write(f"{nchan} {xmin!r} {step!r}\n")
    for a, b, c in zip(x, y, var):
        o.write(f"{float(a):.9g} {float(b):.9g} {float(c):.9g}\n")
