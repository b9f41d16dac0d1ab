#!/usr/bin/python3
# Reference values and partial derivatives of the peak-profile shapes, evaluated by mpmath at 30 digits
# (the closed forms as written: at 30 digits the Ikeda-Carpenter difference of exponentials keeps 15 or more)
# (derivatives by mpmath.diff, independent of the hand-derived formulas of lib/profiles); prints the table
# rows of lib/profiles/tests/profile_reference_test.cpp.
import mpmath as mp
import numpy as np

mp.mp.dps = 30
ln2 = mp.log(2)


def gauss(x, H):
    return 2 * mp.sqrt(ln2 / mp.pi) / H * mp.exp(-4 * ln2 * x**2 / H**2)


def lorentz(x, H):
    return 2 / (mp.pi * H) / (1 + 4 * x**2 / H**2)


def pv(x, H, eta):
    return (1 - eta) * gauss(x, H) + eta * lorentz(x, H)


def b2b(x, a, b):
    N = 0.5 * a * b / (a + b)
    return N * mp.exp(a * x) if x < 0 else N * mp.exp(-b * x)


def expo(x, a):
    return 0 if x < 0 else a * mp.exp(-a * x)


def ikeda(x, a, b, R):
    if x < 0:
        return mp.mpf(0)
    d = a - b
    m = 1 + d * x + d**2 * x**2 / 2
    return a**3 / 2 * ((1 - R) * x**2 * mp.exp(-a * x) + 2 * R * b / d**3 * (mp.exp(-b * x) - m * mp.exp(-a * x)))


def split(x, H1, H2, e1, e2):
    # each side the pseudo-Voigt of its own width and mixing over its height at 0, so the halves meet; the
    # area from the half-line integrals H/(2 p) of the two sides
    p1, p2 = pv(0, 1, e1), pv(0, 1, e2)
    A = H1 / (2 * p1) + H2 / (2 * p2)
    H, e, p = (H1, e1, p1) if x < 0 else (H2, e2, p2)
    return pv(x, H, e) * H / p / A


def tch_h_eta(G, L):
    P = G**5 + 2.69269 * G**4 * L + 2.42843 * G**3 * L**2 + 4.47163 * G**2 * L**3 + 0.07842 * G * L**4 + L**5
    H = abs(P) ** mp.mpf(0.2)
    q = L / H
    return H, max(1.36603 * q - 0.47719 * q**2 + 0.11116 * q**3, mp.mpf('1e-6'))


def tch(x, G, L):
    H, e = tch_h_eta(G, L)
    return pv(x, H, e)


cases = [
    ("Gaussian", gauss, [(0.0, [1.0]), (0.3, [0.7]), (-1.1, [0.9])]),
    ("Lorentzian", lorentz, [(0.0, [1.0]), (0.3, [0.7]), (-2.5, [0.9])]),
    ("Pseudo_Voigt", pv, [(0.2, [0.5, 0.3]), (-0.9, [1.2, 0.8])]),
    ("Hat", lambda x, H: (1 / H if -H / 2 <= x <= H / 2 else 0), [(0.1, [0.4]), (0.3, [0.4])]),
    ("Exponential", expo, [(0.0, [2.0]), (0.4, [3.0]), (-0.1, [3.0])]),
    ("Back_To_Back_Exp", b2b, [(0.0, [2.0, 0.5]), (-0.3, [2.0, 0.5]), (0.7, [2.0, 0.5])]),
    ("Ikeda_Carpenter", ikeda, [(0.5, [3.0, 1.0, 0.4]), (2.0, [1.5, 0.3, 0.7]), (-0.2, [3.0, 1.0, 0.4]),
                                 # small x: the difference of exponentials cancels to a few digits in float
                                 (0.001, [3.0, 1.0, 0.4]), (0.01, [2.5, 0.6, 0.3]), (0.06, [2.5, 0.6, 0.3]),
                                 (0.03, [40.0, 2.0, 0.9]),
                                 (0.2, [2.0, 1.9, 1.0])]),
    ("Split_Pseudo_Voigt", split, [(-0.2, [0.5, 0.8, 0.3, 0.6]), (0.35, [0.5, 0.8, 0.3, 0.6])]),
    ("TCH_Pseudo_Voigt", tch, [(0.1, [0.3, 0.2]), (-0.4, [0.2, 0.5])]),
]

for name, f, rows in cases:
    for x, p in rows:
        # the arguments as the float the test passes, so that the rows are exact for them
        args = [mp.mpf(float(np.float32(t))) for t in [x] + p]
        v = f(*args)
        d = []
        for i in range(len(args)):
            def fi(t, i=i):
                a = list(args)
                a[i] = t
                return f(*a)
            # one-sided steps at the kinks of the piecewise shapes (x = 0, hat edges) follow the side used
            d.append(mp.diff(fi, args[i], direction=(1 if (i == 0 and x == 0) else 0)))
        vals = ", ".join(mp.nstr(t, 12) for t in [v] + d)
        pars = ", ".join(repr(t) + "f" for t in p)
        print(f'    {{"{name}", {x!r}f, {{{pars}}}, {{{vals}}}}},')

print("// TCH H and eta")
for G, L in [(0.3, 0.0), (0.3, 0.2), (0.2, 0.5), (0.0, 0.4), (0.05, 1.0)]:
    H, e = tch_h_eta(mp.mpf(G), mp.mpf(L))
    print(f"    {{{G}f, {L}f, {mp.nstr(H, 12)}, {mp.nstr(e, 12)}}},")
