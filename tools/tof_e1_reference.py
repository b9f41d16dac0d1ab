#!/usr/bin/python3
# Reference values for the time-of-flight Lorentzian: exp(z) E1(z) from python3-mpmath (mpmath.e1,
# principal branch) at 25 digits on a grid of the upper half plane (|Re z| 1e-3..400, Im z 1e-2..300,
# and a row near the negative real axis), and the Lorentzian part of the back-to-back pseudo-Voigt
# (eta = 1) with its derivatives by mpmath.diff, for the peak parameters of time-of-flight jobs.
# usage: tools/tof_e1_reference.py > lib/reflections/tests/data/profiles_tof_e1_mpmath.txt
#        tools/tof_e1_reference.py --table: the table of -exp(-x) Ei(x), x = 4, 4.5, .., 26, that
#        lib/reflections/src/tof_shapes.cpp expands about (mpmath.ei at 30 digits, rounded to 17)
import struct
import sys

import mpmath as mp

mp.mp.dps = 25

if sys.argv[1:] == ['--table']:
    mp.mp.dps = 30
    print(',\n'.join(mp.nstr(-mp.exp(-x0) * mp.ei(x0), 17) for x0 in (4 + 0.5 * k for k in range(45))))
    sys.exit(0)


def f(z):
    return mp.exp(z) * mp.e1(z)


print("# exp(z) E1(z) from python3-mpmath %s (mpmath.e1 at 25 digits): expe1 Re z, Im z, Re, Im" % mp.__version__)
print("# b2bl: the Lorentzian back-to-back shape (eta = 1), mpmath at 25 digits, derivatives by mpmath.diff:")
print("#   dt alpha beta H  value d/d(dt) d/d(alpha) d/d(beta) d/dH")
xs = [0.0] + [s * 10 ** (e / 4) for e in range(-12, 11) for s in (1, -1)]
ys = [10 ** (e / 4) for e in range(-8, 10)]
pts = [(x, y) for x in xs for y in ys]
pts += [(-x, 1e-6 * x) for x in (3.0, 12.0, 27.0, 40.0, 150.0)] + [(-26.5, 0.026), (-31.0, 0.2), (25.9, 0.1)]
# along the negative axis, between and at the points the Taylor series is taken about
pts += [(-3.7 - 0.37 * j, y) for j in range(61) for y in (0.01, 0.3, 1.5, 0.24 * (3.7 + 0.37 * j))]
# corners of the Taylor grids' cells, where a point is farthest from its centre: nearest 0 and on the cut
pts += [(x0 + sx * 0.1249, y0 + 0.1249) for x0, y0 in ((1.25, 0.0), (0.0, 1.25), (-1.0, 0.75), (-1.25, 0.0), (0.75, 1.0),
                                                        (8.0, 7.75), (-3.5, 0.25)) for sx in (1, -1)]
pts += [(-x0 + sx * 0.2499, y0 + 0.2499) for x0, y0 in ((4.0, 0.5), (4.0, 0.0), (12.5, 2.5), (25.5, 6.0), (30.0, 2.0), (56.5, 14.0)) for sx in (1, -1)]
pts += [(x0 + sx * 0.2499, y0 + 0.2499) for x0, y0 in ((8.5, 0.0), (8.5, 7.5), (25.5, 3.0)) for sx in (1, -1)]
# and of the grid of step 1/32 within |z| = 1.25 (from Im z = 4.5/32 on): its innermost centres first
pts += [(x0 + sx * 0.015624, y0 + sy * 0.015624)
        for x0, y0 in ((0.0, 0.15625), (0.0625, 0.15625), (-0.5, 0.15625), (0.96875, 0.15625), (0.0, 1.21875),
                       (-0.6875, 1.0), (0.25, 0.25), (-1.0, 0.6875))
        for sx in (1, -1) for sy in (1, -1)
        if y0 + sy * 0.015624 >= 0.140625 and (x0 + sx * 0.015624) ** 2 + (y0 + sy * 0.015624) ** 2 < 1.5625]
for x, y in pts:
    v = f(mp.mpc(x, y))
    print("expe1 %r %r %s %s" % (x, y, mp.nstr(v.real, 17), mp.nstr(v.imag, 17)))


def lorentz(dt, a, b, H):
    n = a * b / (2 * (a + b))
    fp = f(mp.mpc(a * dt, a * H / 2))
    fq = f(mp.mpc(-b * dt, b * H / 2))
    return -n * 2 / mp.pi * (fp.imag + fq.imag)


# alpha, beta, H of the synthetic TOF job (Im z 0.25..1.5) and wider ones; dt across the peak window
for a, b, H in [(0.05, 0.02, 25.0), (0.12, 0.02, 20.0), (0.6, 0.05, 12.0), (1.5, 0.3, 4.0)]:
    for dt in (-600.0, -150.0, -40.0, -9.0, -1.5, 0.0, 2.0, 11.0, 60.0, 350.0, 2000.0):
        dt, a, b, H = (struct.unpack('f', struct.pack('f', v))[0] for v in (dt, a, b, H))  # the shape's floats
        args = [mp.mpf(v) for v in (dt, a, b, H)]
        d = [mp.diff(lambda *p: lorentz(*p), args, tuple(1 if i == j else 0 for i in range(4))) for j in range(4)]
        print("b2bl %r %r %r %r %s" % (dt, a, b, H, " ".join(mp.nstr(v, 15) for v in [lorentz(*args)] + d)))
