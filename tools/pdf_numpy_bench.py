#!/usr/bin/python3
"""numpy beside bench/pdf_core_bench.cpp: the same 32 atoms in P n m a (256 in the cell), the same lattice
shell and window rules, the Gaussians of every pair summed by numpy on r = 1..20 A in steps of 0.01
(isotropic, no sharpening), timed over a few repetitions. Prints the pair count and the best time."""
import math
import time
import numpy as np

a, b, c = 14.2, 11.6, 19.4
cr = np.diag([a, b, c])
h = 0.5
ops = [((1, 1, 1), (0, 0, 0)), ((-1, -1, 1), (h, 0, h)), ((-1, 1, -1), (0, h, 0)), ((1, -1, -1), (h, h, h)),
       ((-1, -1, -1), (0, 0, 0)), ((1, 1, -1), (h, 0, h)), ((1, -1, 1), (0, h, 0)), ((-1, 1, 1), (h, h, h))]
asym = np.array([[(0.137 + 0.618034 * k) % 1, (0.291 + 0.414214 * k) % 1, (0.053 + 0.732051 * k) % 1] for k in range(32)])
sup = np.array([(np.array(R) * x + np.array(t)) % 1 for x in asym for R, t in ops])
rmin, rmax, step, biso, qbroad, delta2 = 1.0, 20.0, 0.01, 0.5, 0.01, 1.0
F = max(np.linalg.norm(cr @ np.array(d, float)) for d in [(1, 1, 1), (-1, 1, 1), (1, -1, 1), (1, 1, -1)])
hi, lo = rmax + F, max(rmin - F, 0.1)
n = [int(math.floor(hi / L + 0.5)) + 2 for L in (a, b, c)]
g = np.stack(np.meshgrid(*[np.arange(-m, m + 1) for m in n], indexing="ij"), -1).reshape(-1, 3).astype(float)
s = np.sum((g @ cr.T) ** 2, axis=1)
trans = np.vstack([np.zeros(3), g[(s >= lo * lo) & (s <= hi * hi)]])
r = rmin + step * np.arange(int(round((rmax - rmin) / step)) + 1)


def model():
    X = np.zeros(r.size)
    count = 0
    for xi in asym:
        d = (sup[:, None, :] - xi + trans[None, :, :]) @ cr.T
        rr = np.sqrt(np.sum(d * d, axis=-1)).ravel()
        rr = rr[(rr >= lo) & (rr <= hi)]
        phi = 1 + qbroad * qbroad * rr * rr - delta2 / (rr * rr)
        rr, phi = rr[phi >= 0], phi[phi >= 0]
        count += rr.size
        H = 2.35482 * np.sqrt(2 * biso / (8 * math.pi ** 2) * phi)
        k0 = np.clip(np.floor((rr - rmin - 2.15 * H) / step + 1.5).astype(int), 1, r.size) - 1
        width = int(np.ceil(4.3 * H.max() / step)) + 2
        idx = k0[:, None] + np.arange(width)[None, :]
        keep = (idx < r.size) & (r[np.minimum(idx, r.size - 1)] <= (rr + 2.15 * H)[:, None] + step / 2)
        x = r[np.minimum(idx, r.size - 1)] - rr[:, None]
        gs = (0.93943727 / H)[:, None] * np.exp(-2.7725887 * x * x / (H * H)[:, None])
        X += np.bincount(idx[keep], weights=gs[keep], minlength=r.size)
    return X, count


best = 1e9
for _ in range(3):
    t0 = time.perf_counter()
    X, count = model()
    best = min(best, time.perf_counter() - t0)
print("numpy %s: %d pair peaks, best of 3: %.1f ms" % (np.__version__, count, 1000 * best))
