#!/usr/bin/python3
# A synthetic neutron Laue data set of PbSO4 (Pnma) for the crvk Laue job: structure factors from
# python3-cctbx (direct summation, Sears 1992 scattering lengths), a Chebyshev incident flux and a
# detector efficiency in the engine's parametrisation, harmonic groups (h, 2h, 3h, ... seen at
# lambda, lambda/2, ...), symmetry-equivalent indices, and Gaussian noise from numpy with a fixed seed.
# Writes laue_pbso4.hkl (title line, then "h k l I sigma x3 d x5 phi lambda x8 x9").
import math
import sys

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex

LMIN, LMAX, LNORM = 0.8, 3.2, 2.0
SMIN, SMAX = 0.05, 0.60
CHEB = [0.4, -0.2, 0.1]          # flux = exp(-sum c_j (T_j(x) - T_j(x_norm)))
EFF = [0.05, -0.02] + [0.0] * 10  # efficiency = sum e_j dT_j / cos(phi) + 1
ATOMS = [("Pb", (0.18820, 0.25, 0.16700)), ("S", (0.06301, 0.25, 0.68601)),
         ("O", (-0.09500, 0.25, 0.60000)), ("O", (0.18100, 0.25, 0.54300)),
         ("O", (0.08499, 0.02591, 0.80603))]
BISO = 0.79
CELL = (8.48, 5.398, 6.958, 90, 90, 90)


def theta(lam):
    c, w = 0.5 * (LMIN + LMAX), LMAX - LMIN
    return math.acos(max(-1.0, min(1.0, 2.0 * (lam - c) / w)))


def dT(lam, j):
    return math.cos(j * theta(lam)) - math.cos(j * theta(LNORM))


def flux(lam):
    return math.exp(-sum(c * dT(lam, j + 1) for j, c in enumerate(CHEB)))


def efficiency(lam, phi):
    return sum(e * dT(lam, j + 1) for j, e in enumerate(EFF)) / math.cos(math.radians(phi)) + 1.0


def main(out):
    cs = crystal.symmetry(unit_cell=CELL, space_group_symbol="P n m a")
    scat = flex.xray_scatterer()
    for i, (el, xyz) in enumerate(ATOMS):
        scat.append(xray.scatterer(label="%s%d" % (el, i), site=xyz, u=BISO / (8 * math.pi ** 2), scattering_type=el))
    xs = xray.structure(crystal_symmetry=cs, scatterers=scat)
    xs.scattering_type_registry(table="neutron")
    uc = cs.unit_cell()
    ops = cs.space_group().all_ops()
    rng = np.random.default_rng(37)
    # Primitive directions of the reciprocal lattice within the shell.
    base = miller.build_set(cs, anomalous_flag=False, d_min=0.5 / SMAX).expand_to_p1().indices()
    rays = sorted({h for h in base if math.gcd(math.gcd(abs(h[0]), abs(h[1])), abs(h[2])) == 1 and h > (0, 0, 0)})
    lines = []
    # Each ray is met in three crystal settings, at three wavelengths.
    for h in [r for r in rays for _ in range(3)]:
        lam = rng.uniform(LMIN, LMAX)
        phi = rng.uniform(0.0, 40.0)
        comps = []
        for n in range(1, 8):
            hn = tuple(n * v for v in h)
            s = 0.5 / uc.d(hn)
            if lam / n < LMIN or s > SMAX:
                break
            if s < SMIN or cs.space_group().is_sys_absent(hn):
                continue
            comps.append((hn, lam / n, uc.d(hn)))
        if not comps:
            continue
        ms = miller.set(cs, flex.miller_index([c[0] for c in comps]), anomalous_flag=False)
        fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
        total = 0.0
        for (hn, ln, d), f in zip(comps, fc):
            L = 4.0 * (d / ln) ** 2
            total += 0.05 * L * flux(ln) * efficiency(ln, phi) * abs(f) ** 2
        sig = 0.02 * total + 0.5 * math.sqrt(total) + 1.0
        obs = total + rng.normal(0.0, sig)
        for k, (hn, ln, d) in enumerate(comps):
            # An equivalent of the reflection, as a detector would index it.
            op = ops[int(rng.integers(len(ops)))]
            he = tuple(int(round(v)) for v in np.array(hn) @ np.array(op.r().as_double()).reshape(3, 3))
            last = k == len(comps) - 1
            lines.append("%4d%4d%4d %14.4f %12.4f 0.0 %10.6f 0.0 %8.3f %10.6f 0.0 0.0" %
                         (he[0], he[1], he[2], obs if last else -1.0, sig if last else 1.0, d, phi, ln))
    with open(out, "w") as f:
        f.write("PbSO4 synthetic neutron Laue set (tools/laue/synthetic_laue.py)\n")
        f.write("\n".join(lines) + "\n")
    print(len(lines), "lines", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "laue_pbso4.hkl")
