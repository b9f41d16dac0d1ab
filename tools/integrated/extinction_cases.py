#!/usr/bin/python3
"""Expected extinction corrections of integrated data, transcribed in numpy (double precision) from
the model formulas: Shelx-like isotropic (1), Becker-Coppens Gaussian (2) and Lorentzian (3), Shelx-like
anisotropic (4), with the refinement's derivative term F dy/dE / y (Becker-Coppens: by central differences). Writes one case per line:

    model jtyp lam stl2 F h k l E1..E6 q a b  corr dE1 dE2 dE3 dE4 dE5 dE6

(dEk: the DERIV term of parameter k). Output: refine/intensities/tests/data/extinction_cases.txt
"""
import numpy as np

rng = np.random.default_rng(11)


def case(model, jtyp, lam, hkl, stl2, F, E, q, a, b):
    s = np.sqrt(stl2) * lam
    th = np.arcsin(s)
    S2 = np.sin(2 * th)
    d = np.zeros(6)
    if model == 1:
        C = 0.001 * lam**3 * F / S2
        y = 1 / np.sqrt(1 + E[0] * C)
        d[0] = -0.5 * C * y**3 * F / y
    elif model == 4:
        c0 = 1e-6 if jtyp in (0, 2) else 0.001
        Ee = c0 * lam**3 * F / S2 * 0.25 / stl2
        h, k, l = hkl
        m = np.array([h * h, k * k, l * l, h * k, h * l, k * l], float)
        Q = E @ m
        y = 1 / np.sqrt(1 + Q * Ee)
        Ep = -0.5 * Ee * y**3
        d = m * Ep * F / y
    else:
        P = 1 / stl2 if jtyp == -1 else lam / S2

        def bc(e1, e2):
            M = 1.5 * e1 / P
            U = 1 / np.sqrt(1 + M * M / (2 * e2**2)) if model == 2 else 1 / (1 + M / (1.5 * e2))
            x = (q * F / 1.5) * M * U
            return 1 / np.sqrt(1 + 2 * x + a * x * x / (1 + b * x))

        y = bc(E[0], E[1])
        # The derivative term F dy/dE / y by central differences of the correction itself.
        h0, h1 = 1e-6 * E[0], 1e-6 * E[1]
        d[0] = F * (bc(E[0] + h0, E[1]) - bc(E[0] - h0, E[1])) / (2 * h0) / y
        d[1] = F * (bc(E[0], E[1] + h1) - bc(E[0], E[1] - h1)) / (2 * h1) / y
    return y, d


def main():
    cell = np.array([8.48, 5.398, 6.958])
    out = ["# model jtyp lam stl2 F h k l E1..E6 q a b corr dE1..dE6 (tools/integrated/extinction_cases.py)"]
    for model in (1, 2, 3, 4):
        for jtyp in (0, -1):
            for _ in range(4):
                hkl = rng.integers(-6, 7, 3)
                if not hkl.any():
                    hkl[0] = 1
                stl2 = 0.25 * np.sum((hkl / cell) ** 2)
                lam = 0.7107 if jtyp == 0 else rng.uniform(0.8, 2.5)
                if np.sqrt(stl2) * lam >= 0.99:
                    lam = 0.9 / np.sqrt(stl2)
                F = rng.uniform(10, 5000)
                E = np.zeros(6)
                if model in (1, 4):
                    E = rng.uniform(0.0, 0.05, 6) if model == 4 else np.array([rng.uniform(0.001, 0.3), 0, 0, 0, 0, 0])
                else:
                    E = np.array([rng.uniform(0.05, 2.0), rng.uniform(0.05, 2.0), 0, 0, 0, 0])
                q, a, b = rng.uniform(1e-5, 1e-3), rng.uniform(0.2, 1.2), rng.uniform(-0.05, 0.15)
                y, d = case(model, jtyp, lam, hkl, stl2, F, E, q, a, b)
                vals = [model, jtyp, lam, stl2, F, *hkl, *E, q, a, b, y, *d]
                out.append(" ".join(repr(float(v)) if not isinstance(v, (int, np.integer)) else str(v) for v in vals))
    print("\n".join(out))


if __name__ == "__main__":
    main()
