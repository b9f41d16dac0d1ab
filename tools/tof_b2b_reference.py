#!/usr/bin/python3
# Reference values for the Gaussian back-to-back exponential shape over the whole range of its exponents
# (alpha from 0.6 to 6e4, where e^u of N (e^u erfc(y) + e^v erfc(z)) reaches e^(1e11)), from
# python3-mpmath (mpmath.erfc, unbounded exponents) at 40 digits; each value is checked against the
# convolution that defines the shape, N' int exp(alpha t) (t < 0) or exp(-beta t) (t > 0) times the
# Gaussian at dt - t (mpmath.quad), and the derivatives are taken by mpmath.diff.
#   b2bg dt alpha beta sigma2  value d/d(dt) d/d(alpha) d/d(beta) d/d(sigma2)   (Tof_B2B_Gaussian)
#   b2bh dt alpha beta H       value d/d(dt) d/d(alpha) d/d(beta) d/dH          (sigma2 = H^2 / (8 ln 2))
# usage: tools/tof_b2b_reference.py > lib/reflections/tests/data/profiles_tof_b2b_mpmath.txt
import struct

import mpmath as mp

mp.mp.dps = 40


def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]


def shape(dt, a, b, s2):
    s = mp.sqrt(2 * s2)
    u = a * (a * s2 + 2 * dt) / 2
    v = b * (b * s2 - 2 * dt) / 2
    y = (a * s2 + dt) / s
    z = (b * s2 - dt) / s
    return a * b / (2 * (a + b)) * (mp.exp(u) * mp.erfc(y) + mp.exp(v) * mp.erfc(z))


def convolution(dt, a, b, s2):
    g = lambda t: mp.exp(-(dt - t) ** 2 / (2 * s2)) / mp.sqrt(2 * mp.pi * s2)
    w = 40 * mp.sqrt(s2)

    def pieces(lo, hi):  # breaks where the integrand turns: the peak, the cusp, the exponential's scale
        marks = {lo, hi, dt, 0} | {s * k / c for c in (a, b) for k in (0.1, 1, 10, 60) for s in (1, -1)}
        return sorted(x for x in marks if lo <= x <= hi)
    left = mp.quad(lambda t: mp.exp(a * t) * g(t), pieces(min(dt, 0) - w, 0), maxdegree=10)
    right = mp.quad(lambda t: mp.exp(-b * t) * g(t), pieces(0, max(dt, 0) + w), maxdegree=10)
    return a * b / (a + b) * (left + right)


print("# Gaussian back-to-back exponential shape, python3-mpmath %s at 40 digits (tools/tof_b2b_reference.py):" % mp.__version__)
print("#   b2bg dt alpha beta sigma2 value d/d(dt) d/d(alpha) d/d(beta) d/d(sigma2)")
print("#   b2bh dt alpha beta H value d/d(dt) d/d(alpha) d/d(beta) d/dH")
ln2 = mp.log(2)
cases = [(a, 0.05) for a in (0.6, 60.0, 600.0, 6000.0, 60000.0)] + [(300.0, 150.0)]
for kind, width in (("b2bg", 40.0), ("b2bh", 12.0)):
    for a, b in cases:
        for dt in (-60.0, -15.0, -4.0, 0.0, 3.0, 10.0, 30.0, 120.0):
            p = [mp.mpf(f32(x)) for x in (dt, a, b, width)]  # the shape's float arguments
            if kind == "b2bg":
                fn = shape
            else:
                fn = lambda dt, a, b, H: shape(dt, a, b, H * H / (8 * ln2))
            value = fn(*p)
            s2 = p[3] if kind == "b2bg" else p[3] ** 2 / (8 * ln2)
            if value > 1e-30:  # (below, far from float's range, quad's nodes lose the cusp of e^(-beta t))
                check = convolution(p[0], p[1], p[2], s2)
                assert abs(check - value) <= mp.mpf('1e-15') * abs(value), (kind, a, b, dt, value, check)
            d = [mp.diff(fn, p, tuple(1 if i == j else 0 for i in range(4))) for j in range(4)]
            print("%s %r %r %r %r %s" % (kind, *(float(x) for x in p), " ".join(mp.nstr(x, 17) for x in [value] + d)))
