#!/usr/bin/python3
# Face counts and volumes of the hulls of the viewer's random test sets, from scipy.spatial.ConvexHull.
# The points come from the same linear congruential sequence as viewer/core/tests/convex_hull_test.cpp.
import numpy as np
from scipy.spatial import ConvexHull

def points(seed, n):
    x = seed
    out = []
    for _ in range(3 * n):
        x = (1103515245 * x + 12345) % 2**31
        out.append(np.float32(x / 2**31 * 2 - 1))
    return np.array(out, dtype=np.float32).reshape(n, 3)

for seed in range(1, 11):
    n = 6 + 4 * seed
    h = ConvexHull(points(seed, n).astype(np.float64))
    print(f"    {{{seed}, {n}, {len(h.simplices)}, {h.volume:.6f}}},")
