#!/usr/bin/python3
"""Reference values of the object form factors: the Fourier transform of each shape integrated
numerically with scipy (nquad over the body, cos(q.r) since the bodies are centrosymmetric), and the
harmonic shells as sums of scipy's spherical Bessel functions and spherical harmonics.
Prints C++ table rows for refine/sfac/tests/object_form_factor_test.cpp."""
import numpy as np
from scipy import integrate, special

A_CELL = 5.0  # cubic cell: the Cartesian reciprocal direction is that of the indices


def rotation(A, B, C):
    cA, sA, cB, sB, cC, sC = np.cos(A), np.sin(A), np.cos(B), np.sin(B), np.cos(C), np.sin(C)
    return np.array([[cA * cB * cC - sA * sC, sA * cB * cC + cA * sC, -sB * cC],
                     [-cA * cB * sC - sA * cC, cA * cC - sA * cB * sC, sB * sC],
                     [cA * sB, sA * sB, cB]])


def q_vector(h, angles):
    h = np.array(h, float)
    Q = 2 * np.pi * np.linalg.norm(h) / A_CELL
    n = rotation(*angles) @ (h / np.linalg.norm(h))
    return Q * n


opts = {'epsabs': 1e-10, 'epsrel': 1e-9, 'limit': 200}


def box(q, a, b, c):
    f = lambda z, y, x: np.cos(q[0] * x + q[1] * y + q[2] * z)
    return integrate.nquad(f, [[-c, c], [-b, b], [-a, a]], opts=opts)[0]


def cylinder(q, R, L):
    # radius R, from -L to L along z, half the integral (the factor of the closed form)
    qp = np.hypot(q[0], q[1])
    f = lambda z, phi, r: np.cos(qp * r * np.cos(phi) + q[2] * z) * r
    return 0.5 * integrate.nquad(f, [[-L, L], [0, 2 * np.pi], [0, R]], opts=opts)[0]


def ellipsoid(q, R, e):
    # semi-axes R, R, eR; through the map to the unit ball: volume factor e R^3
    f = lambda t, p, r: np.cos(r * (R * q[0] * np.sin(t) * np.cos(p) + R * q[1] * np.sin(t) * np.sin(p)
                                    + e * R * q[2] * np.cos(t))) * r * r * np.sin(t)
    return e * R ** 3 * integrate.nquad(f, [[0, np.pi], [0, 2 * np.pi], [0, 1]], opts=opts)[0]


shape_cases = [
    ("CYLI", [1.2, 0.7, 2.0, 0, 0, 0, 0, 0, 0, 0, 1.0, 0.5, 0], (0.4, 1.1, 0.3), (1, 2, 3)),
    ("CYLI", [0.9, 0.0, 1.5, 0, 0, 0, 0, 0, 0, 0, 2.0, 0.0, 0], (2.0, 0.5, 1.0), (2, 0, 1)),
    ("PARA", [0.8, 1.1, 0.6, 0.3, 0.4, 0.5, 0, 0, 0, 0, 1.0, 0.5, 0], (0.7, 0.9, -0.4), (1, 1, 2)),
    ("PARA", [1.3, 0.5, 0.9, 0.2, 0.2, 0.2, 0, 0, 0, 0, 0.5, 2.0, 0], (1.5, 2.2, 0.1), (3, 1, 0)),
    ("ELLI", [1.0, 0.6, 0.3, 1.7, 0, 0, 0, 0, 0, 0, 1.0, -0.5, 0.25], (0.3, 0.8, 0.0), (1, 2, 2)),
    ("ELLI", [0.8, 0.5, 0.0, 0.6, 0, 0, 0, 0, 0, 0, 1.0, 1.0, 0.0], (1.0, 2.5, 0.7), (0, 1, 3)),
]

print("// kind, parameters 19..31, angles A B C, hkl, value (scipy nquad)")
for kind, p, ang, h in shape_cases:
    q = q_vector(h, ang)
    if kind == "CYLI":
        v = p[10] * cylinder(q, p[0], p[2]) + p[11] * cylinder(q, p[1], p[2])
    elif kind == "PARA":
        v = p[10] * box(q, *p[0:3]) + p[11] * box(q, *p[3:6])
    else:
        v = sum(p[10 + k] * ellipsoid(q, p[k], p[3]) for k in range(3))
    pars = ", ".join(f"{float(x)!r}f" for x in p)
    print(f'    {{"{kind}", {{{pars}}}, {{{ang[0]}, {ang[1]}, {ang[2]}}}, {{{h[0]}, {h[1]}, {h[2]}}}, {v:.9g}}},')


def real_harmonic(l, m, p, v):
    v = np.array(v, float) / np.linalg.norm(v)
    theta = np.arccos(np.clip(v[2], -1, 1))
    phi = np.arctan2(v[1], v[0])
    y = special.sph_harm(m, l, phi, theta)
    if m == 0:
        return y.real
    return np.sqrt(2) * (y.real if p >= 1 else y.imag)


# SASH ylmp objects: R, s0, coefficients; terms (l, m, p); local matrix identity; species f = 1.
sash_cases = [
    (1.1, 0.8, [0.5, -0.3, 0.25, 0.7], [(0, 0, 1), (1, 1, 1), (2, 1, -1), (3, 2, 1)], (1, 2, 3)),
    (0.7, 1.3, [1.0, 0.4, -0.6], [(2, 0, 1), (4, 3, -1), (5, 5, 1)], (2, 1, 1)),
]
print("// R, s0, coefficients, terms (l, m, p), hkl, Re, Im of the shell factor with f = 1 (scipy)")
for R, s0, c, terms, h in sash_cases:
    hv = np.array(h, float)
    Q = 2 * np.pi * np.linalg.norm(hv) / A_CELL
    x = R * Q
    S = 0j
    for ck, (l, m, p) in zip(c, terms):
        S += (1j ** l) * ck * special.spherical_jn(l, x) * real_harmonic(l, m, p, hv)
    o = np.sqrt(4 * np.pi) * s0 * S
    cs = ", ".join(f"{float(v)!r}f" for v in c)
    ts = ", ".join("{%d, %d, %d}" % t for t in terms)
    print(f"    {{{R}f, {s0}f, {{{cs}}}, {{{ts}}}, {{{h[0]}, {h[1]}, {h[2]}}}, {o.real:.9g}, {o.imag:.9g}}},")
