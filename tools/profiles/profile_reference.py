#!/usr/bin/python3
# Reference values and partial derivatives of the peak-profile shapes, evaluated by mpmath at 30 digits
# (derivatives by mpmath.diff, independent of the hand-derived formulas of lib/profiles); prints the table
# rows of lib/profiles/tests/profile_reference_test.cpp.
import mpmath as mp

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
    # area from the closed forms: half-line integrals of the two unnormalised shapes
    ag = mp.sqrt(mp.pi / (4 * ln2)) / 2
    al = mp.pi / 4
    A = H1 * ((1 - e1) * ag + e1 * al) + H2 * ((1 - e2) * ag + e2 * al)
    H, e = (H1, e1) if x < 0 else (H2, e2)
    return ((1 - e) * mp.exp(-4 * ln2 * x**2 / H**2) + e / (1 + 4 * x**2 / H**2)) / A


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
    ("Ikeda_Carpenter", ikeda, [(0.5, [3.0, 1.0, 0.4]), (2.0, [1.5, 0.3, 0.7]), (-0.2, [3.0, 1.0, 0.4])]),
    ("Split_Pseudo_Voigt", split, [(-0.2, [0.5, 0.8, 0.3, 0.6]), (0.35, [0.5, 0.8, 0.3, 0.6])]),
    ("TCH_Pseudo_Voigt", tch, [(0.1, [0.3, 0.2]), (-0.4, [0.2, 0.5])]),
]

for name, f, rows in cases:
    for x, p in rows:
        args = [mp.mpf(x)] + [mp.mpf(v) for v in p]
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
