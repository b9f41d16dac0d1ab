#!/usr/bin/python3
"""Reference cells and standard deviations from refined metric coefficients A..F (1/d^2 = A h^2 + B k^2 +
C l^2 + D kl + E hl + F hk), for refine/cycle/tests/phase_agreement_test.cpp.

The coefficients come from python3-cctbx (uctbx reciprocal metrical matrix); the cell of perturbed
coefficients is again cctbx's, and the standard deviations are the first-order propagation
sqrt(diag(J V J^T)) of the covariance block V (codes and multipliers applied as the engine applies them),
J by central differences in double precision with numpy.

Run: python3 tools/agreement/cell_sigmas.py > refine/cycle/tests/data/cell_sigmas_ref.inc
"""
import numpy as np
from cctbx import uctbx


def coefs(cell):
    g = uctbx.unit_cell(cell).reciprocal_metrical_matrix()  # g11 g22 g33 g12 g13 g23
    return np.array([g[0], g[1], g[2], 2 * g[5], 2 * g[4], 2 * g[3]])


def cell_of(c):
    gstar = (c[0], c[1], c[2], c[5] / 2, c[4] / 2, c[3] / 2)
    return np.array(uctbx.unit_cell(metrical_matrix=gstar).reciprocal().parameters())


cases = [
    # name, cell, codes of A..F, multipliers, RJAC block (parameters 1..n)
    ("monoclinic", (5.1, 6.2, 7.3, 90, 103.5, 90), [1, 2, 3, 0, 4, 0], [1, 1, 1, 1, 1, 1],
     np.array([[4.0, 0.3, 0.2, 0.5], [0.3, 2.0, 0.1, 0.0], [0.2, 0.1, 1.5, 0.4], [0.5, 0.0, 0.4, 3.0]]) * 1e-12),
    ("hexagonal", (4.9, 4.9, 5.4, 90, 90, 120), [1, 1, 2, 0, 0, 1], [1, 1, 1, 1, 1, 1],
     np.array([[2.5, 0.4], [0.4, 1.8]]) * 1e-12),
    ("triclinic", (5.0, 6.0, 7.0, 80, 95, 110), [1, 2, 3, 4, 5, 6], [1, 1, 1, 0.5, 1, -1],
     None),
]
rng = np.random.default_rng(7)
M = rng.normal(size=(6, 6))
cases[2] = cases[2][:4] + ((M @ M.T + 6 * np.eye(6)) * 1e-13,)

print("// Made by tools/agreement/cell_sigmas.py (python3-cctbx cells, numpy propagation); do not edit.")
print("struct Cell_Case { const char* name; float coef[6]; int code[6]; float mult[6]; int npar; "
      "float rjac[36]; float cell[6]; float sigma[6]; };")
print("constexpr Cell_Case Cell_Cases[] = {")
for name, cell, code, mult, rj in cases:
    c0 = coefs(cell)
    V = np.zeros((6, 6))
    for a in range(6):
        for b in range(6):
            if code[a] and code[b]:
                V[a, b] = mult[a] * mult[b] * rj[code[a] - 1, code[b] - 1]
    J = np.zeros((6, 6))
    for p in range(6):
        h = 1e-6 * abs(c0[p]) if c0[p] != 0 else 1e-9
        up, dn = c0.copy(), c0.copy()
        up[p] += h
        dn[p] -= h
        J[:, p] = (cell_of(up) - cell_of(dn)) / (2 * h)
    sig = np.sqrt(np.maximum(0, np.diag(J @ V @ J.T)))
    par = cell_of(c0)
    n = rj.shape[0]
    flat = [rj[i, j] if i < n and j < n else 0.0 for j in range(6) for i in range(6)]
    f = lambda a: "{" + ", ".join(repr(float(x)) + "f" for x in a) + "}"
    fi = lambda a: "{" + ", ".join(str(int(x)) for x in a) + "}"
    print(f'    {{"{name}", {f(c0)}, {fi(code)}, {f(mult)}, {n}, {f(flat)}, {f(par)}, {f(sig)}}},')
print("};")
