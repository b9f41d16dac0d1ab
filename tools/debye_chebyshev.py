#!/usr/bin/python3
# Chebyshev coefficients of the Debye functions D1..D4 on 0 <= x <= 4 (the tables of ACM Algorithm 757),
# recomputed by Chebyshev projection with mpmath at 50 digits and rounded to 1e-20 as the published table is.
# Series variable t = x*x/8 - 1; series function f_m(t) = D_m(x) + lambda_m x. Output: C++ initialisers.
from mpmath import mp, mpf, quad, expm1, cos, pi, sqrt, nint

mp.dps = 50
N = 80
LAMBDA = [mpf(1) / 4, mpf(1) / 3, mpf(3) / 8, mpf(2) / 5]


def debye(m, x):
    if x == 0:
        return mpf(1)
    return m / x**m * quad(lambda u: u**m / expm1(u) if u != 0 else (mpf(1) if m == 1 else mpf(0)), [0, x])


def coefficients(m):
    theta = [pi * (j + mpf(1) / 2) / N for j in range(N)]
    fvals = []
    for th in theta:
        t = cos(th)
        x = sqrt(8 * (1 + t))
        fvals.append(debye(m, x) + LAMBDA[m - 1] * x)
    out = []
    for k in range(19):
        c = 2 * sum(f * cos(k * th) for f, th in zip(fvals, theta)) / N
        out.append(nint(c * mpf(10) ** 20) / mpf(10) ** 20)
    return out


for m in range(1, 5):
    cs = coefficients(m)
    print("C%d:" % m, " ".join(repr(float(c)) for c in cs))
