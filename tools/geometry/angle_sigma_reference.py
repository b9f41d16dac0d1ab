"""Reference angle and its standard uncertainty for lib/atoms' Angle_Sigma test, by numpy alone.

The angle at xo between xa and xb in a triclinic cell, propagated to first order (central differences
in double precision) from nine independent coordinate deviations and six independent cell deviations,
and checked by the scatter over 200000 Monte Carlo draws. Run: /usr/bin/python3 angle_sigma_reference.py
"""
import numpy as np

cell0 = np.array([5.1, 6.3, 7.2, 75.0, 100.0, 112.0])
csig = np.array([0.002, 0.003, 0.004, 0.05, 0.07, 0.09])
x0 = np.array([0.12, 0.33, 0.41, 0.31, 0.22, 0.5, 0.47, 0.18, 0.77])
xsig = np.array([0.001, 0.002, 0.0015, 0.0005, 0.001, 0.002, 0.002, 0.001, 0.001])


def metric(c):
    a, b, cc = c[:3]
    al, be, ga = np.radians(c[3:])
    return np.array([[a * a, a * b * np.cos(ga), a * cc * np.cos(be)],
                     [a * b * np.cos(ga), b * b, b * cc * np.cos(al)],
                     [a * cc * np.cos(be), b * cc * np.cos(al), cc * cc]])


def angle(p):
    c, x = p[:6], p[6:]
    g = metric(c)
    u, w = x[:3] - x[3:6], x[6:] - x[3:6]
    return np.degrees(np.arccos(u @ g @ w / np.sqrt((u @ g @ u) * (w @ g @ w))))


p0 = np.concatenate([cell0, x0])
s = np.concatenate([csig, xsig])
J = np.array([(angle(p0 + h) - angle(p0 - h)) / (2e-6) for h in np.eye(15) * 1e-6])
rng = np.random.default_rng(7)
mc = np.std([angle(p0 + rng.standard_normal(15) * s) for _ in range(200000)])
print(f"angle {angle(p0):.6f}  su first-order {np.sqrt(np.sum((J * s) ** 2)):.6f}  Monte Carlo {mc:.6f}")
