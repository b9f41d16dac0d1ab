#!/usr/bin/python3
"""Reference G(r) of the PDF core's test structure, computed with numpy alone.

Zn and O in P 2_1 2_1 2_1 (a, b, c = 5.1, 5.9, 6.7), isotropic; the pairs are enumerated here over the
symmetry-expanded cell and the lattice translations of the same shell; unit-area Gaussians of the same
width law, per-atom and per-distance normalisation with the density line, Q damping, the size envelope of
order 5, and the Qmax termination by numpy's FFT. Writes pdf/tests/data/gr_reference.txt: r, G before the
termination, G after it. Weights b_i b_k / <b>^2 with the library's lengths Zn 0.568, O 0.5803.
"""
import math
import numpy as np

a, b, c = 5.1, 5.9, 6.7
cr = np.diag([a, b, c])
ops = [  # x,y,z; -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; x+1/2,-y+1/2,-z
    (np.diag([1, 1, 1]), np.array([0.0, 0.0, 0.0])),
    (np.diag([-1, -1, 1]), np.array([0.5, 0.0, 0.5])),
    (np.diag([-1, 1, -1]), np.array([0.0, 0.5, 0.5])),
    (np.diag([1, -1, -1]), np.array([0.5, 0.5, 0.0])),
]
asym = [("Zn", np.array([0.11, 0.23, 0.37]), 0.6, 0.568), ("O", np.array([0.31, 0.07, 0.64]), 0.9, 0.5803)]
rmin, rmax, step = 1.0, 10.0, 0.02
scale, qdamp, qbroad, qmax = 0.9, 0.04, 0.02, 18.0
delta1, delta2, rcut, sratio, size, order = 0.3, 1.2, 2.0, 0.7, 6.0, 5

sup = []
for k, (_, x, bi, bl) in enumerate(asym):
    seen = []
    for R, t in ops:
        y = R @ x + t
        y = y - np.floor(y)
        if any(np.max(np.minimum(abs(y - s), 1 - abs(y - s))) < 1e-4 for s in seen):
            continue
        seen.append(y)
        sup.append((k, y, bi, bl))
N = len(sup)
mult = [sum(1 for s in sup if s[0] == k) for k in range(len(asym))]
M = len(ops)
bmean = sum(s[3] for s in sup) / N
rho0 = N / (a * b * c)

F = max(np.linalg.norm(cr @ np.array(d)) for d in [(1, 1, 1), (-1, 1, 1), (1, -1, 1), (1, 1, -1)])
hi, lo = rmax + F, max(rmin - F, 0.1)
na, nb, nc = (int(math.floor(hi / L + 0.5)) for L in (a, b, c))
trans = [np.zeros(3)]
for i in range(-(na + 2), na + 3):
    for j in range(-(nb + 2), nb + 3):
        for k in range(-(nc + 2), nc + 3):
            s = float(np.sum((cr @ np.array([i, j, k], float)) ** 2))
            if lo * lo <= s <= hi * hi:
                trans.append(np.array([i, j, k], float))
trans = np.array(trans)

n = int(round((rmax - rmin) / step)) + 1
r = rmin + step * np.arange(n)
X = np.zeros(n)
dlo, dhi = max(0.1, rmin - F), rmax + F


def nint(q):
    return int(math.copysign(math.floor(abs(q) + 0.5), q))


for i, (_, xi, bi, bli) in enumerate(asym):
    s_i = mult[i] / M
    o_i = 1.0 / s_i
    for (k, xj, bj, blj) in sup:
        w = mult[i] * o_i * 1.0 * (blj * bli / bmean**2)
        d = xj - xi + trans
        rr = np.sqrt(np.sum((d @ cr.T) ** 2, axis=1))
        for rp in rr[(rr >= dlo) & (rr <= dhi)]:
            sT2 = (bi + bj) / (8 * math.pi**2)
            phi = 1 + qbroad * qbroad * rp * rp - delta1 / rp - delta2 / rp**2
            if phi < 0:
                continue
            H = 2.35482 * math.sqrt(sT2 * phi)
            if rcut > rp:
                H *= sratio
            k1 = min(max(nint((rp - rmin - 2.15 * H) / step + 1), 1), n)
            k2 = max(min(nint((rp - rmin + 2.15 * H) / step + 1), n), 1)
            if k2 < k1:
                continue
            x = r[k1 - 1:k2] - rp
            X[k1 - 1:k2] += w * (0.93943727 / H) * np.exp(-2.7725887 * x * x / (H * H))

X = X / N / r - 4 * math.pi * rho0 * r
W = np.exp(-0.5 * (qdamp * r) ** 2)
cks = [1 - (kk / order) * (1.5 + 0.5 * (kk - 1) * (kk - 2) / ((order - 1) * (order - 2))) for kk in range(order - 1)]
xs = r / size
Y = np.exp(-xs) * sum(ck * xs**kk / math.factorial(kk) for kk, ck in enumerate(cks))
G = scale * W * X * Y

L = 2 * n - 1
m = int(math.ceil(float(np.float32(L) * np.float32(qmax) * np.float32(step)) / (2 * math.pi)))
C = np.zeros(L, complex)
C[:n] = G
C = np.fft.fft(C)
if 2 * n - 2 * m + 1 >= 0:
    C[max(m, 1) - 1:min(2 * n - m + 1, L)] = 0
Gt = np.fft.ifft(C).real[:n]

with open("pdf/tests/data/gr_reference.txt", "w") as out:
    out.write("# r, G before and after the Qmax termination (tools/pdf_model_reference.py, numpy %s)\n" % np.__version__)
    for rv, g0, g1 in zip(r, G, Gt):
        out.write("%.4f %.9e %.9e\n" % (rv, g0, g1))
