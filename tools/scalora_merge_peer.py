#!/usr/bin/python3
"""Scalora's benchmark peer: cctbx's miller.array.merge_equivalents() on the indices, intensities and
sigmas of a format-code-1 file in P 1 21/c 1; prints the seconds of the merge alone (median of 3)."""
import sys
import time

import numpy as np
from cctbx import crystal, miller
from cctbx.array_family import flex

a = np.loadtxt(sys.argv[1])
cs = crystal.symmetry(unit_cell=(10, 12, 14, 90, 100, 90), space_group_symbol="P 1 21/c 1")
idx = flex.miller_index([tuple(int(x) for x in r) for r in a[:, :3]])
ma = miller.array(miller.set(cs, idx, anomalous_flag=False), data=flex.double(np.ascontiguousarray(a[:, 3])),
                  sigmas=flex.double(np.ascontiguousarray(a[:, 4])))
times = []
for _ in range(3):
    t = time.perf_counter()
    ma.merge_equivalents()
    times.append(time.perf_counter() - t)
print(sorted(times)[1])
