"""Reference cell, sigmas and volume for the cell step of the per-cycle listing, by numpy alone.

A monoclinic cell is turned into the metric coefficients A..F of 1/d^2 (single precision, as the
engine holds them); a covariance of the refined coefficients A, B, C, E is propagated to a, b, c,
beta by the Jacobian of the direct cell (central differences in double precision), and the volume
with its variance through the same Jacobian of the volume and the full covariance. Run: /usr/bin/python3 cell_sigma_reference.py
"""
import numpy as np

a, b, c, beta = 5.1, 6.2, 7.3, 101.5
cb = np.cos(np.radians(beta))
G = np.array([[a * a, 0, a * c * cb], [0, b * b, 0], [a * c * cb, 0, c * c]])
Gs = np.linalg.inv(G)
coef = np.float32([Gs[0, 0], Gs[1, 1], Gs[2, 2], 2 * Gs[1, 2], 2 * Gs[0, 2], 2 * Gs[0, 1]])
# Covariance of A, B, C, E (parameters 1..4, multipliers 1), with correlations.
sd = np.array([2.0e-6, 1.5e-6, 1.0e-6, 3.0e-6])
corr = np.array([[1.0, 0.2, 0.1, 0.3], [0.2, 1.0, 0.0, 0.0], [0.1, 0.0, 1.0, -0.25], [0.3, 0.0, -0.25, 1.0]])
V = np.outer(sd, sd) * corr
V = V.astype(np.float32).astype(np.float64)

def cell_of(q):
    A, B, C, D, E, F = q
    g = np.linalg.inv(np.array([[A, F / 2, E / 2], [F / 2, B, D / 2], [E / 2, D / 2, C]]))
    l = np.sqrt(np.diag(g))
    ang = [np.degrees(np.arccos(g[1, 2] / (l[1] * l[2]))), np.degrees(np.arccos(g[0, 2] / (l[0] * l[2]))),
           np.degrees(np.arccos(g[0, 1] / (l[0] * l[1])))]
    return np.array([*l, *ang])

q0 = coef.astype(np.float64)
cell = cell_of(q0)
J = np.zeros((6, 4))
for j, slot in enumerate([0, 1, 2, 4]):
    h = 1e-6 * abs(q0[slot])
    qp, qm = q0.copy(), q0.copy()
    qp[slot] += h
    qm[slot] -= h
    J[:, j] = (cell_of(qp) - cell_of(qm)) / (2 * h)
sig = np.sqrt(np.diag(J @ V @ J.T))
sig[3] = sig[5] = 0.0  # alpha, gamma: D and F are not refined
def vol_of(q):
    A, B, C, D, E, F = q
    return np.sqrt(np.linalg.det(np.linalg.inv(np.array([[A, F / 2, E / 2], [F / 2, B, D / 2], [E / 2, D / 2, C]]))))

vol = vol_of(q0)
Jv = np.zeros(4)
for j, slot in enumerate([0, 1, 2, 4]):
    h = 1e-6 * abs(q0[slot])
    qp, qm = q0.copy(), q0.copy()
    qp[slot] += h
    qm[slot] -= h
    Jv[j] = (vol_of(qp) - vol_of(qm)) / (2 * h)
var_v = Jv @ V @ Jv
print("coefficients A..F:", " ".join(f"{x:.9g}f" for x in coef))
print("covariance (float32):", " ".join(f"{x:.9g}f" for x in V.ravel()))
print("cell:", " ".join(f"{x:.9g}" for x in cell))
print("sigmas:", " ".join(f"{x:.9g}" for x in sig))
print("volume, variance:", f"{vol:.9g}", f"{var_v:.9g}")
