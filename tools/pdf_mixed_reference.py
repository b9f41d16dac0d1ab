#!/usr/bin/python3
"""Reference G(r) of a structure mixing an anisotropic and an isotropic atom, computed with numpy alone.

Zn anisotropic (U11 U22 U33 U12 U13 U23 = 0.008 0.005 0.006 0.001 0.002 -0.001) and O isotropic (B 0.9)
in P 1 21/c 1, a b c = 5.1 5.9 6.7, beta = 104. Each peak is a unit-area Gaussian whose variance is
rhat.(U_i + U_j).rhat with the Cartesian U = A N U N A^T of each atom (rotated to each symmetry image,
N U' N = R N U N R^T) and, for the isotropic O, Uiso = B / (8 pi^2) in every direction; per-atom and
per-distance normalisation with the density line and Q damping, as tools/pdf_model_reference.py does.
Weights b_i b_k / <b>^2 with the library's lengths Zn 0.568, O 0.5803.
Writes pdf/tests/data/gr_mixed_reference.txt: r, G.
"""
import math
import numpy as np

a, b, c, beta = 5.1, 5.9, 6.7, math.radians(104.0)
# fractional -> Cartesian: a along x, b along y, c in the x-z plane
cr = np.array([[a, 0.0, c * math.cos(beta)], [0.0, b, 0.0], [0.0, 0.0, c * math.sin(beta)]])
rec = np.linalg.inv(cr).T  # columns: reciprocal vectors
nstar = np.linalg.norm(rec, axis=0)
N = np.diag(nstar)
ops = [  # x,y,z; -x,y+1/2,-z+1/2; -x,-y,-z; x,-y+1/2,z+1/2
    (np.diag([1, 1, 1]), np.array([0.0, 0.0, 0.0])),
    (np.diag([-1, 1, -1]), np.array([0.0, 0.5, 0.5])),
    (np.diag([-1, -1, -1]), np.array([0.0, 0.0, 0.0])),
    (np.diag([1, -1, 1]), np.array([0.0, 0.5, 0.5])),
]
U_zn = np.array([[0.008, 0.001, 0.002], [0.001, 0.005, -0.001], [0.002, -0.001, 0.006]])
B_o = 0.9
asym = [("Zn", np.array([0.11, 0.23, 0.37]), U_zn, 0.568), ("O", np.array([0.31, 0.07, 0.64]), None, 0.5803)]
rmin, rmax, step = 1.0, 10.0, 0.02
qdamp = 0.03


def cart_u(U, R):
    """Cartesian displacement matrix of the image by rotation R of an atom of U (None: isotropic O)."""
    if U is None:
        return np.eye(3) * B_o / (8 * math.pi**2)
    beta_img = R @ (N @ U @ N) @ R.T
    return cr @ beta_img @ cr.T


sup = []
for k, (_, x, U, bl) in enumerate(asym):
    seen = []
    for R, t in ops:
        y = R @ x + t
        y = y - np.floor(y)
        if any(np.max(np.minimum(abs(y - s), 1 - abs(y - s))) < 1e-4 for s in seen):
            continue
        seen.append(y)
        sup.append((k, y, cart_u(U, R), bl))
Nat = len(sup)
mult = [sum(1 for s in sup if s[0] == k) for k in range(len(asym))]
M = len(ops)
bmean = sum(s[3] for s in sup) / Nat
rho0 = Nat / abs(np.linalg.det(cr))

F = max(np.linalg.norm(cr @ np.array(d)) for d in [(1, 1, 1), (-1, 1, 1), (1, -1, 1), (1, 1, -1)])
hi, lo = rmax + F, max(rmin - F, 0.1)
na, nb, nc = (int(math.floor(hi / L + 0.5)) for L in (a, b, c))
trans = [np.zeros(3)]
for i in range(-(na + 3), na + 4):
    for j in range(-(nb + 3), nb + 4):
        for k in range(-(nc + 3), nc + 4):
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


for i, (_, xi, Ui, bli) in enumerate(asym):
    Uc_i = cart_u(Ui, np.eye(3))
    s_i = mult[i] / M
    o_i = 1.0 / s_i
    for (k, xj, Uc_j, blj) in sup:
        w = mult[i] * o_i * 1.0 * (blj * bli / bmean**2)
        d = (xj - xi + trans) @ cr.T
        rr = np.sqrt(np.sum(d**2, axis=1))
        for rp, dv in zip(rr, d):
            if not (dlo <= rp <= dhi):
                continue
            u = dv / rp
            sT2 = u @ (Uc_i + Uc_j) @ u
            H = 2.35482 * math.sqrt(sT2)
            k1 = min(max(nint((rp - rmin - 2.15 * H) / step + 1), 1), n)
            k2 = max(min(nint((rp - rmin + 2.15 * H) / step + 1), n), 1)
            if k2 < k1:
                continue
            x = r[k1 - 1:k2] - rp
            X[k1 - 1:k2] += w * (0.93943727 / H) * np.exp(-2.7725887 * x * x / (H * H))

X = X / Nat / r - 4 * math.pi * rho0 * r
G = np.exp(-0.5 * (qdamp * r) ** 2) * X

with open("pdf/tests/data/gr_mixed_reference.txt", "w") as out:
    out.write("# r, G of Zn anisotropic and O isotropic in P 1 21/c 1 (tools/pdf_mixed_reference.py, numpy %s)\n"
              % np.__version__)
    for rv, g in zip(r, G):
        out.write("%.4f %.9e\n" % (rv, g))
