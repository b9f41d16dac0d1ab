#!/usr/bin/python3
# Reference values of the axial-divergence profile and of its five derivatives (Finger, Cox and Jephcoat
# 1994), for the vector kernel's test: the unit-area pseudo-Voigt convolved with the FCJ weight, every
# integral by mpmath's tanh-sinh quadrature at 30 digits with the weight's end points, its kink and the
# pseudo-Voigt's peak and shoulders as break points, nothing cut. The weight, per unit L,
#   h(2phi) = sqrt(cos^2 2phi / cos^2 2theta0 - 1),
#   W = (S + H - h) / (h |cos 2phi|) where h >= |S - H|,   W = 2 min(S, H) / (h |cos 2phi|) where h < |S - H|,
# from 2phi_min (h = S + H) to 2theta0, and the profile P = int W pv(2theta - 2phi) / int W. The position,
# width and eta derivatives are those of the pseudo-Voigt under the same integral (the weight held):
#   dP/d2theta0 = int W dpv/dx0 / int W with dpv/dx0 = -pv'(delta), dP/dH = int W dpv/dH / int W,
#   dP/deta = int W (L - G) / int W;
# the ratio derivatives dP/dS_L, dP/dD_L by central differences of P (step 1e-9, the quadratures at 30
# digits). Prints the rows of lib/reflections/tests/data/axial_fcj_derivatives.txt:
#   2theta0 S_L D_L FWHM eta 2theta profile dP/d2theta0 dP/dFWHM dP/deta dP/dS_L dP/dD_L
import mpmath as mp

mp.mp.dps = 30
ln2 = mp.log(2)
d2r = mp.pi / 180


def parts(x, H):
    """Gaussian and Lorentzian of unit area and FWHM H at offset x, with their x and H derivatives."""
    g = 2 * mp.sqrt(ln2 / mp.pi) / H * mp.exp(-4 * ln2 * x**2 / H**2)
    gx = g * (-8 * ln2 * x / H**2)
    gH = g * (-1 / H + 8 * ln2 * x**2 / H**3)
    e = H**2 + 4 * x**2
    l = 2 * H / (mp.pi * e)
    lx = -16 * H * x / (mp.pi * e**2)
    lH = 2 / (mp.pi * e) - 4 * H**2 / (mp.pi * e**2)
    return g, gx, gH, l, lx, lH


def weight(tth0, S, D):
    c0 = mp.cos(tth0 * d2r)
    A, B = S + D, abs(S - D)

    def W(phi):
        h = mp.sqrt(max(mp.cos(phi * d2r)**2 / c0**2 - 1, mp.mpf(0)))
        if h == 0:
            return mp.mpf(0)
        c = abs(mp.cos(phi * d2r))
        return (A - h) / (h * c) if h >= B else 2 * min(S, D) / (h * c)

    cm = mp.sqrt(1 + A * A) * c0
    phimin = mp.acos(cm) / d2r if abs(cm) <= 1 else (mp.mpf(0) if cm > 0 else mp.mpf(180))
    phiinf = mp.acos(mp.sqrt(1 + B * B) * c0) / d2r
    lo, hi = sorted([phimin, mp.mpf(tth0)])
    return W, lo, hi, phiinf, phimin


def profile(tth0, S, D, H, eta, x, which):
    """The profile (which 0) or the integrand's derivative in position (1), width (2) or eta (3)."""
    W, lo, hi, phiinf, _ = weight(tth0, S, D)
    pts = sorted(p for p in {lo, hi, phiinf, *(mp.mpf(x) + k * H for k in (-3, -1, 0, 1, 3))} if lo <= p <= hi)
    norm = mp.quad(W, sorted(p for p in {lo, hi, phiinf} if lo <= p <= hi))

    def f(p):
        g, gx, gH, l, lx, lH = parts(x - p, H)
        return W(p) * ((1 - eta) * g + eta * l, -((1 - eta) * gx + eta * lx), (1 - eta) * gH + eta * lH, l - g)[which]

    return mp.quad(f, pts) / norm


# 2theta0, S_L, D_L, FWHM, eta: the unequal pairs of a laboratory instrument, the three-phase job's small
# pair, an equal pair; low to high angle
cases = [
    (20.0, 0.025, 0.035, 0.07, 0.4), (35.0, 0.02, 0.03, 0.09, 0.6), (60.0, 0.03, 0.015, 0.11, 0.3),
    (110.0, 0.025, 0.035, 0.18, 0.5), (15.0, 0.03, 0.015, 0.06, 0.8), (28.0, 0.008, 0.006, 0.08, 0.5),
    (75.0, 0.008, 0.006, 0.12, 0.2), (45.0, 0.03, 0.03, 0.1, 0.5),
]
print("# FCJ profile and derivatives by mpmath tanh-sinh at 30 digits (tools/peak_shapes/fcj_derivatives_reference.py)")
print("# 2theta0 S_L D_L FWHM eta 2theta profile dP/d2theta0 dP/dFWHM dP/deta dP/dS_L dP/dD_L")
step = mp.mpf('1e-9')
for tth0, S, D, H, eta in cases:
    S, D = mp.mpf(S), mp.mpf(D)
    span = float(weight(tth0, S, D)[4]) - tth0
    # eight points (one vector of the kernel): beyond 2phi_min, inside the weight's range, the peak, the far side
    xs = [tth0 + span * f for f in (1.2, 0.8, 0.5, 0.2)] + [tth0 + k * H * (1 if span < 0 else -1) for k in (0.0, 0.3, 0.8, 2.0)]
    xs = [round(x, 5) for x in xs]  # the abscissae as printed
    for x in xs:
        v = [profile(tth0, S, D, H, eta, x, w) for w in range(4)]
        v.append((profile(tth0, S + step, D, H, eta, x, 0) - profile(tth0, S - step, D, H, eta, x, 0)) / (2 * step))
        v.append((profile(tth0, S, D + step, H, eta, x, 0) - profile(tth0, S, D - step, H, eta, x, 0)) / (2 * step))
        print(f"{tth0:6.2f} {float(S):6.3f} {float(D):6.3f} {H:6.3f} {eta:4.2f} {x:10.5f} " +
              " ".join(f"{mp.nstr(q, 12):>16}" for q in v))
