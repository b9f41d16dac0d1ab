#!/usr/bin/python3
"""numpy's time for the full pseudo-Voigt convolution of bench/stacking_engine_bench.cpp (BM_PV_10000):
10,000 points 0.01 degrees apart from 2theta = 10, a peak every 50 points, Thompson-Cox-Hastings widths
from u = 0.01, v = -0.005, w = 0.004, x = 0.02 and sizes of 100000 A, every source point spread over
all points, vectorised per source point in single precision."""
import time
import numpy as np

n = 10000
d_theta = np.radians(0.01) / 2
delta = np.float32(0.01)
th2_min = np.radians(10.0)
lam = 1.5406
src = np.where(np.arange(1, n + 1) % 50 == 0, 100.0, 1.0).astype(np.float32)
i = np.arange(1, n + 1)
theta = (np.float32(th2_min / 2) + (i * d_theta)).astype(np.float32)
t, c = np.tan(theta), np.cos(theta)
hg2 = 0.01 * t * t - 0.005 * t + 0.004 + np.float32(2.7725887 * lam**2 * np.degrees(1)**2 / np.pi) / (1e10 * c * c)
hg = np.sqrt(hg2).astype(np.float32)
hl = (0.02 * t + np.float32(2 / np.pi * np.degrees(1) * lam) / (1e5 * c)).astype(np.float32)
H = (hg**5 + 2.69269 * hg**4 * hl + 2.42843 * hg**3 * hl**2 + 4.47163 * hg**2 * hl**3 + 0.07842 * hg * hl**4 + hl**5) ** 0.2
q = hl / H
eta = np.maximum(1.36603 * q - 0.47719 * q**2 + 0.11116 * q**3, 1e-6).astype(np.float32)
d = np.arange(n, dtype=np.float32)
best = 1e9
for _ in range(3):
    start = time.perf_counter()
    out = np.zeros(n)
    for k in range(n):
        B = (delta / H[k]) ** 2
        dd = (d - k) ** 2 * B
        ag = np.sqrt(np.float32(2.7725887 / np.pi)) * (1 - eta[k]) * delta / H[k]
        al = 2 * eta[k] / np.pi * delta / H[k]
        out += src[k] * (ag * np.exp(np.float32(-2.7725887) * dd) + al / (1 + 4 * dd))
    best = min(best, time.perf_counter() - start)
print(f"numpy full pseudo-Voigt convolution of {n} points: {best * 1000:.0f} ms")
