#!/usr/bin/python3
# Reference d-spacings for the plotting program's 2theta -> d conversion, from cctbx alone:
# 10,000 random angles (0.5..179.5 degrees) and wavelengths (0.3..3.0 A), written as "2theta lambda d".
# Output: plot/core/tests/data/two_theta_as_d.txt (run from the repository root).
import random

import numpy
from cctbx import uctbx
from scitbx.array_family import flex

random.seed(72)
angles = [random.uniform(0.5, 179.5) for _ in range(10000)]
waves = [random.uniform(0.3, 3.0) for _ in range(10000)]
with open("plot/core/tests/data/two_theta_as_d.txt", "w") as out:
    out.write("# 2theta lambda d from cctbx.uctbx.two_theta_as_d(deg=True); tools/quintaro_tables/two_theta_as_d.py\n")
    for t, w in zip(angles, waves):
        # The program holds single-precision values: the inputs are rounded to float before cctbx sees them.
        t, w = float(numpy.float32(t)), float(numpy.float32(w))
        d = uctbx.two_theta_as_d(flex.double([t]), w, deg=True)[0]
        out.write("%.9g %.9g %.12g\n" % (t, w, d))
