#!/usr/bin/python3
# The reflections under a pointer in the tick band of pbso4.prf, by a filter of the file's own reflection
# list: positions moved by the file's zero shift (line 2, fifth number; its sine and cosine terms are 0
# here), the window the observed points span, and reflection j found when it lies strictly within 0.02 of
# the window width of the pointer; at most 28 in list order.
# Output: plot/core/tests/prf_pointer_filter.inc (run from the repository root).
import numpy

lines = open("plot/core/tests/data/pbso4.prf").read().splitlines()
zero = float(lines[1].split()[4])
xs, refl = [], []
for line in lines[6:]:
    cols = line.split("\t")
    if len(cols) >= 6 and cols[1].strip() == "":
        refl.append(numpy.float32(float(cols[0]) - zero))
    elif len(cols) == 5:
        xs.append(float(cols[0]) - zero)
width = numpy.float32(xs[-1]) - numpy.float32(xs[0])
tol = numpy.float32(0.02) * width
with open("plot/core/tests/prf_pointer_filter.inc", "w") as out:
    out.write("// pointer x, reflections found (tools/quintaro_tables/prf_pointer_filter.py)\n")
    for x in (16.44, 20.8, 29.6, 44.9, 70.3, 101.7, 130.05, 158.0):
        x = numpy.float32(x)
        found = [j + 1 for j, p in enumerate(refl) if x - tol < p < x + tol][:28]
        out.write("{%.6ff, {%s}},\n" % (x, ", ".join(str(j) for j in found)))
