#!/usr/bin/python3
"""The recursion of the stacking engine's INTENS in numpy, vectorised over the points of one l unit of
row (1, 1): T(l) = damp alpha exp(2 pi i (h Rx + k Ry + l Rz)), s = (I - T)^-1 f (batched solves),
I = 2 sum g Re(conj f s) - sum g |f|^2, for the same models as bench/stacking_engine_bench.cpp
(form factors held fixed: the numpy side times the matrix work only). Prints microseconds per point."""
import time
import numpy as np

for n in (3, 20):
    alpha = np.full((n, n), 0.5 / (n - 1)); np.fill_diagonal(alpha, 0.5)
    i = np.arange(1, n + 1)[:, None]; j = np.arange(1, n + 1)[None, :]
    Rx = ((i * 7 + j * 3) % 5) / 5.0; Ry = ((i * 3 + j * 5) % 7) / 7.0; Rz = np.ones((n, n))
    f = (np.arange(n) + 1.0) * (1 + 0.5j)
    g = np.full(n, 1.0 / n)
    for npts in (1, 1000):
        l = np.linspace(0, 1, npts)
        best = 1e9
        for rep in range(5):
            t0 = time.perf_counter()
            T = 0.999 * alpha[None] * np.exp(2j * np.pi * (Rx + Ry + l[:, None, None] * Rz[None]))
            A = np.eye(n)[None] - T
            s = np.linalg.solve(A, np.broadcast_to(f, (npts, n))[..., None])[..., 0]
            I = 2 * np.sum(g * np.real(np.conj(f) * s), axis=1) - np.sum(g * abs(f) ** 2)
            best = min(best, time.perf_counter() - t0)
        print(f"numpy n_layers={n:2d} points={npts:5d}: {1e6 * best / npts:8.3f} us per point")
