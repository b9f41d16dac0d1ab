#!/usr/bin/python3
# Reference values of the axial-divergence profile (Finger, Cox and Jephcoat 1994): the unit-area
# pseudo-Voigt convolved with the FCJ weight, both integrals (the convolution and the weight's own area)
# by mpmath's tanh-sinh quadrature at 25 digits, which takes the 1/sqrt singularity of the weight at
# 2theta0 as an end point, nothing cut. The weight is written in the paper's terms,
#   h(2phi) = sqrt(cos^2 2phi / cos^2 2theta - 1) (per unit L),
#   W = (S + H - h) / (h |cos 2phi|)   where h >= |S - H|,   W = 2 min(S, H) / (h |cos 2phi|)   where h < |S - H|,
# from 2phi_min (h = S + H) to 2theta. Prints the rows of lib/reflections/tests/data/axial_fcj_reference.txt:
#   2theta0 S_L D_L FWHM eta 2theta profile
import mpmath as mp

mp.mp.dps = 25
ln2 = mp.log(2)


def pv(x, H, eta):
    g = 2 * mp.sqrt(ln2 / mp.pi) / H * mp.exp(-4 * ln2 * x**2 / H**2)
    l = 2 / (mp.pi * H) / (1 + 4 * x**2 / H**2)
    return (1 - eta) * g + eta * l


def fcj(tth0, S, D, H, eta, points):
    d2r = mp.pi / 180
    c0 = mp.cos(tth0 * d2r)
    A, B = S + D, abs(S - D)

    def hh(phi):  # phi in degrees
        return mp.sqrt(max(mp.cos(phi * d2r)**2 / c0**2 - 1, mp.mpf(0)))

    def W(phi):
        h = hh(phi)
        if h == 0:
            return mp.mpf(0)
        c = abs(mp.cos(phi * d2r))
        return (A - h) / (h * c) if h >= B else 2 * min(S, D) / (h * c)

    cm = mp.sqrt(1 + A * A) * c0
    phimin = mp.acos(cm) / d2r if abs(cm) <= 1 else (mp.mpf(0) if cm > 0 else mp.mpf(180))
    ci = mp.sqrt(1 + B * B) * c0
    phiinf = mp.acos(ci) / d2r
    lo, hi = sorted([phimin, mp.mpf(tth0)])

    def breaks(extra):
        pts = {lo, hi, phiinf}
        for e in extra:
            pts.add(e)
        return sorted(p for p in pts if lo <= p <= hi)

    norm = mp.quad(W, breaks([]))
    out = []
    for x in points:
        # the peak of the pseudo-Voigt at 2phi = x and its shoulders as break points
        b = breaks([mp.mpf(x) + k * H for k in (-3, -1, 0, 1, 3)])
        out.append(mp.quad(lambda p: W(p) * pv(x - p, H, eta), b) / norm)
    return phimin, out


# 2theta0 (deg), S_L, D_L, FWHM (deg), eta: low to high angle, equal and unequal ratios, narrow and wide
cases = [
    (5.0, 0.03, 0.02, 0.03, 0.3), (10.0, 0.03, 0.03, 0.05, 0.5), (16.4, 0.03, 0.03, 0.07, 0.4),
    (20.0, 0.04, 0.04, 0.03, 0.3), (23.3, 0.03, 0.03, 0.07, 0.6), (30.0, 0.02, 0.01, 0.1, 0.3),
    (45.0, 0.05, 0.02, 0.08, 0.0), (60.0, 0.015, 0.015, 0.12, 1.0), (80.0, 0.03, 0.01, 0.1, 0.5),
    (100.0, 0.03, 0.03, 0.15, 0.5), (120.0, 0.025, 0.02, 0.2, 0.5), (150.0, 0.03, 0.02, 0.3, 0.7),
    # ranges far below a width (the example's S_L = D_L = 0.001)
    (25.0, 0.001, 0.001, 0.07, 0.5), (130.0, 0.002, 0.001, 0.15, 0.3),
]
print("# FCJ axial-divergence profile by mpmath tanh-sinh at 25 digits (tools/peak_shapes/fcj_reference.py)")
print("# 2theta0 S_L D_L FWHM eta 2theta profile")
for tth0, S, D, H, eta in cases:
    phimin = fcj(tth0, S, D, H, eta, [])[0]
    span = float(phimin) - tth0
    # points from beyond 2phi_min through the peak to the far side
    xs = [tth0 + span * f for f in (1.3, 1.0, 0.7, 0.4, 0.2, 0.1, 0.05, 0.02)] + \
         [tth0 + k * H * (1 if span < 0 else -1) for k in (0.0, 0.25, 0.5, 1.0, 2.0)]
    xs = [round(x, 5) for x in xs]  # the abscissae as printed
    _, vals = fcj(tth0, S, D, H, eta, xs)
    for x, v in zip(xs, vals):
        print(f"{tth0:6.2f} {S:6.3f} {D:6.3f} {H:6.3f} {eta:4.2f} {x:10.5f} {mp.nstr(v, 12):>16}")
