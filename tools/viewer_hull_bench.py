#!/usr/bin/python3
# The peer of the viewer hull benchmark: scipy.spatial.ConvexHull on 1,000 random shells of 12 points.
import time
import numpy as np
from scipy.spatial import ConvexHull

rng = np.random.default_rng(11)
shells = rng.normal(size=(1000, 12, 3))
shells = 2 * shells / np.linalg.norm(shells, axis=2, keepdims=True)
t = time.perf_counter()
for s in shells:
    ConvexHull(s)
print(f"scipy ConvexHull, 1000 shells of 12 points: {1000 * (time.perf_counter() - t):.1f} ms")
