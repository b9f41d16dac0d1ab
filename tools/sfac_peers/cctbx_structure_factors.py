#!/usr/bin/python3
# Expected structure factors for the structure-factor module's tests, from python3-cctbx (direct
# summation, it1992 four-Gaussian table) and, for electrons, a numpy direct summation of the Mott-Bethe
# factors from the same coefficients over every operator of the cctbx group.
# The f', f'' (Cu K-alpha1) and scattering lengths below are the values the library's X-ray and neutron
# listings print for these elements; cctbx is given them so that only the summation is compared.
# Output: lib/sfac/tests/data/peer_structure_factors.txt (run from the repository root).
import math
import sys

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

FP_CU = {"Fe": (-1.179, 3.204), "O": (0.047, 0.032), "Si": (0.244, 0.33), "C": (0.017, 0.009),
         "Pb": (-4.818, 8.502), "S": (0.319, 0.557), "Ca": (0.34, 1.286), "Ti": (0.189, 1.807)}
B_NEUTRON = {"Fe": 0.945, "O": 0.5803, "Si": 0.41491, "C": 0.6646, "Pb": 0.9405, "S": 0.2847, "Ca": 0.47,
             "Ti": -0.3438}
TWO_PI2 = 2.0 * math.pi ** 2

# name, group symbol (our text, cctbx text), cell, atoms (label, element, x, y, z, occ, B, beta or None)
STRUCTURES = [
    ("acentric", "P 21 21 21", "P 21 21 21", (7.1, 8.3, 9.6, 90, 90, 90), [
        ("Fe1", "Fe", 0.1123, 0.2234, 0.3345, 1.0, 0.45, None),
        ("O1", "O", 0.3712, 0.0911, 0.7310, 0.9, 0.80, (0.004, 0.003, 0.0025, 0.0004, -0.0003, 0.0002)),
        ("Si1", "Si", 0.6021, 0.4417, 0.1518, 1.0, 0.55, None),
        ("C1", "C", 0.8301, 0.7113, 0.5521, 0.7, 1.10, None)]),
    ("centric", "P 1 21/c 1", "P 1 21/c 1", (6.2, 7.4, 8.8, 90, 103.5, 90), [
        ("Pb1", "Pb", 0.1712, 0.3127, 0.0811, 1.0, 0.70, (0.006, 0.004, 0.003, 0.0005, 0.0008, -0.0004)),
        ("S1", "S", 0.4121, 0.1733, 0.6622, 1.0, 0.60, None),
        ("O1", "O", 0.7013, 0.5511, 0.2874, 0.85, 1.00, None),
        ("O2", "O", 0.2290, 0.8120, 0.4410, 1.0, 0.90, (0.005, 0.0035, 0.004, -0.0006, 0.0007, 0.0003))]),
    ("centred", "C 1 2/c 1", "C 1 2/c 1", (10.1, 6.3, 7.7, 90, 98.0, 90), [
        ("Ca1", "Ca", 0.1211, 0.3012, 0.1714, 1.0, 0.65, None),
        ("Ti1", "Ti", 0.3401, 0.0902, 0.4217, 1.0, 0.50, (0.0025, 0.006, 0.004, 0.0003, -0.0002, 0.0005)),
        ("O1", "O", 0.0713, 0.6612, 0.3318, 0.95, 0.90, None)]),
    ("centred_acentric", "C 1 c 1", "C 1 c 1", (9.3, 5.8, 6.9, 90, 107.0, 90), [
        ("Fe1", "Fe", 0.0, 0.1732, 0.0, 1.0, 0.40, None),
        ("O1", "O", 0.2231, 0.4412, 0.1870, 1.0, 0.85, (0.003, 0.007, 0.005, 0.0004, 0.0006, -0.0005))]),
]


def indices(unit_cell, smax):
    out = []
    for h in range(-2, 3):
        for k in range(-2, 3):
            for l in range(-2, 3):
                if (h, k, l) == (0, 0, 0):
                    continue
                s = 0.5 / unit_cell.d((h, k, l))
                if s <= smax:
                    out.append(((h, k, l), s))
    return out


def cctbx_f(cs, atoms, hkl, radiation):
    scatterers = flex.xray_scatterer()
    for label, el, x, y, z, occ, b, beta in atoms:
        sc = xray.scatterer(label=label, site=(x, y, z), occupancy=occ, scattering_type=el)
        if beta is None:
            sc.u_iso = b / (8 * math.pi ** 2)
        else:
            # exp(-B s^2) = exp(-(B/4) h G* h) is invariant under the operators, so it joins beta; and
            # exp(-h beta h) = exp(-2 pi^2 h U* h).
            g = cs.unit_cell().reciprocal_metrical_matrix()
            sc.u_star = tuple((v + 0.25 * b * gv) / TWO_PI2 for v, gv in zip(beta, g))
            sc.flags.set_use_u_aniso(True)
            sc.flags.set_use_u_iso(False)
        if radiation == "XRA_CU":
            sc.fp, sc.fdp = FP_CU[el]
        scatterers.append(sc)
    xs = xray.structure(crystal_symmetry=cs, scatterers=scatterers)
    if radiation == "NUC":
        xs.scattering_type_registry(custom_dict={el: xray_scattering.gaussian(B_NEUTRON[el])
                                                 for _, el, *_ in atoms})
    else:
        xs.scattering_type_registry(table="it1992")
    ms = miller.set(cs, flex.miller_index([h for h, _ in hkl]), anomalous_flag=True)
    return ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()


def electron_f(cs, atoms, h, s):
    ops = cs.space_group().all_ops()
    total = 0j
    for label, el, x, y, z, occ, b, beta in atoms:
        g = xray_scattering.it1992(el).fetch()
        s2 = s * s
        f0 = g.c() + sum(a * math.exp(-bb * s2) for a, bb in zip(g.array_of_a(), g.array_of_b()))
        zn = {"Fe": 26, "O": 8, "Si": 14, "C": 6, "Pb": 82, "S": 16, "Ca": 20, "Ti": 22}[el]
        fe = 0.023934 * (zn - f0) / s2
        t = occ * math.exp(-b * s2)
        for op in ops:
            r = np.array(op.r().as_double()).reshape(3, 3)
            tr = np.array(op.t().as_double())
            hr = np.array(h, dtype=float) @ r
            arg = hr @ np.array([x, y, z]) + np.array(h, dtype=float) @ tr
            tk = 1.0
            if beta is not None:
                b11, b22, b33, b12, b13, b23 = beta
                tk = math.exp(-(b11 * hr[0] ** 2 + b22 * hr[1] ** 2 + b33 * hr[2] ** 2 + 2 * b12 * hr[0] * hr[1] +
                                2 * b13 * hr[0] * hr[2] + 2 * b23 * hr[1] * hr[2]))
            total += fe * t * tk * complex(math.cos(2 * math.pi * arg), math.sin(2 * math.pi * arg))
    return total


def main():
    out = sys.stdout
    out.write("# structure name / group / cell / atoms; then radiation blocks of h k l s |F| phase A B\n")
    out.write("# generated by tools/sfac_peers/cctbx_structure_factors.py (python3-cctbx direct sums, it1992)\n")
    for name, ours, theirs, cellp, atoms in STRUCTURES:
        cs = crystal.symmetry(unit_cell=cellp, space_group_symbol=theirs)
        hkl = indices(cs.unit_cell(), 0.34)
        out.write("structure %s\ngroup %s\ncell %s\n" % (name, ours, " ".join("%.4f" % v for v in cellp)))
        for label, el, x, y, z, occ, b, beta in atoms:
            g = xray_scattering.it1992(el).fetch()
            out.write("atom %s %s %.4f %.4f %.4f %.4f %.4f %s %s\n" % (
                label, el, x, y, z, occ, b, "aniso" if beta else "isotr",
                " ".join("%.6f" % v for v in (beta or (0,) * 6))))
            out.write("coef %s %s %.6f\n" % (el, " ".join("%.6f %.6f" % ab for ab in zip(g.array_of_a(), g.array_of_b())),
                                            g.c()))
        for radiation in ("XRA", "XRA_CU", "NUC", "ELE"):
            out.write("radiation %s\n" % radiation)
            if radiation == "ELE":
                values = [electron_f(cs, atoms, h, s) for h, s in hkl]
            else:
                values = list(cctbx_f(cs, atoms, hkl, radiation))
                # cctbx's direct sum runs over the operators without the centring translations and
                # multiplies by their number, which presumes an allowed reflection: absent ones are 0.
                values = [0j if cs.space_group().is_sys_absent(h) else v for (h, _), v in zip(hkl, values)]
            for (h, s), fc in zip(hkl, values):
                ph = math.degrees(math.atan2(fc.imag, fc.real)) % 360.0
                out.write("%d %d %d %.7f %.6f %.4f %.6f %.6f\n" % (h + (s, abs(fc), ph, fc.real, fc.imag)))
        out.write("end\n")


if __name__ == "__main__":
    main()
