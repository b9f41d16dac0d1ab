#!/usr/bin/python3
"""Reference structure factors for the crystal kernel's tests, by python3-cctbx's direct summation.

Each case is a structure (group by its Hall symbol, cell, atoms), the scattering fed to cctbx as custom
form factors, and a list of reflections with (sin theta / lambda)^2, the whole-cell F(h) and the mean of
|F(h)|^2 and |F(-h)|^2. X-ray: the IT1992 four-Gaussian records of cctbx's table with Sasaki f' and f''
at the case's wavelength; the test writes the same records and anomalous terms into the engine's
scattering store. Neutron: constant form factors equal to the engine library's bound coherent lengths
(10^-12 cm, copied below from lib/tables element data). Engine occupancies are the cctbx occupancy times
site multiplicity / general multiplicity; betas are 2 pi^2 U*; B = 8 pi^2 Uiso.

Writes refine/sfac/tests/data/sfac_cctbx_cases.inc (run from the repository root).
"""
import math
import sys

import numpy as np

from cctbx import crystal, miller, sgtbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import sasaki, xray_scattering

# Bound coherent scattering lengths of the engine's element table (lib/tables/src/element_table_data.cpp).
NEUTRON_LENGTHS = {"Mg": 0.5375, "Al": 0.3449, "O": 0.5803, "Ba": 0.507, "Ti": -0.3438}

CU_KA1 = 1.5405981
MO_KA1 = 0.7093


def atom(label, el, xyz, occ=1.0, uiso=None, ustar=None):
    return dict(label=label, el=el, xyz=xyz, occ=occ, uiso=uiso, ustar=ustar)


CASES = [
    # PbSO4 of the Wyckoff CIF (shared reference data), laboratory Cu K-alpha1.
    dict(name="pbso4_pnma", symbol="P n m a", cell=(8.48, 5.398, 6.958, 90, 90, 90), radiation="xray",
         wavelength=CU_KA1, d_min=1.0,
         atoms=[atom("Pb", "Pb", (0.1882, 0.25, 0.167), uiso=0.010),
                atom("S", "S", (0.063, 0.25, 0.686), uiso=0.010),
                atom("O1", "O", (-0.095, 0.25, 0.600), uiso=0.010),
                atom("O2", "O", (0.181, 0.25, 0.543), uiso=0.010),
                atom("O3", "O", (0.085, 0.026, 0.806), uiso=0.010)]),
    # The same with the anomalous terms of the engine library's Cu column (lib/tables anomalous data,
    # three decimals), as the set-up gives them to the PbSO4 test job.
    dict(name="pbso4_library", symbol="P n m a", cell=(8.48, 5.398, 6.958, 90, 90, 90), radiation="xray",
         wavelength=CU_KA1, d_min=1.0, fp_fdp={"Pb": (-4.818, 8.502), "S": (0.319, 0.557), "O": (0.047, 0.032)},
         atoms=[atom("Pb", "Pb", (0.1882, 0.25, 0.167), uiso=0.010),
                atom("S", "S", (0.063, 0.25, 0.686), uiso=0.010),
                atom("O1", "O", (-0.095, 0.25, 0.600), uiso=0.010),
                atom("O2", "O", (0.181, 0.25, 0.543), uiso=0.010),
                atom("O3", "O", (0.085, 0.026, 0.806), uiso=0.010)]),
    # Wurtzite ZnO: hexagonal, acentric, anomalous; anisotropic betas on the 3m sites (U11 = U22 = 2 U12).
    dict(name="zno_p63mc", symbol="P 63 m c", cell=(3.2498, 3.2498, 5.2066, 90, 90, 120), radiation="xray",
         wavelength=CU_KA1, d_min=0.8,
         atoms=[atom("Zn", "Zn", (1 / 3, 2 / 3, 0.0), ustar=(0.0105, 0.0105, 0.0021, 0.00525, 0.0, 0.0)),
                atom("O", "O", (1 / 3, 2 / 3, 0.3821), uiso=0.009)]),
    # C-centred monoclinic, centric at the origin, Mo: 4e sites (0, y, 1/4) with partial occupancy and a
    # general atom with full anisotropic betas.
    dict(name="c2c_mixed", symbol="C 1 2/c 1", cell=(9.71, 8.85, 5.27, 90, 105.8, 90), radiation="xray",
         wavelength=MO_KA1, d_min=0.9,
         atoms=[atom("Fe1", "Fe", (0.0, 0.9081, 0.25), occ=0.83, uiso=0.008),
                atom("Ca1", "Ca", (0.0, 0.3012, 0.25), occ=0.6, uiso=0.011),
                atom("Si1", "Si", (0.2873, 0.0931, 0.2297), ustar=(0.00070, 0.00090, 0.0030, 0.00010, 0.00045, -0.00020)),
                atom("O1", "O", (0.1159, 0.0869, 0.1417), uiso=0.012),
                atom("O2", "O", (0.3613, 0.2500, 0.3187), occ=0.9, uiso=0.014)]),
    # Chalcopyrite: I-centred, acentric (no centre), anomalous; Fe 4b with partial occupancy.
    dict(name="cufes2_i42d", symbol="I -4 2 d", cell=(5.289, 5.289, 10.423, 90, 90, 90), radiation="xray",
         wavelength=CU_KA1, d_min=0.9,
         atoms=[atom("Cu", "Cu", (0.0, 0.0, 0.0), uiso=0.012),
                atom("Fe", "Fe", (0.0, 0.0, 0.5), occ=0.95, uiso=0.009),
                atom("S", "S", (0.2574, 0.25, 0.125), uiso=0.010)]),
    # Spinel, neutrons: F-centred, centric at the origin (origin choice 2); Mg 8a partly occupied.
    dict(name="spinel_fd3m_neutron", symbol="F d -3 m :2", cell=(8.0833, 8.0833, 8.0833, 90, 90, 90),
         radiation="neutron", wavelength=1.594, d_min=0.7,
         atoms=[atom("Mg", "Mg", (0.125, 0.125, 0.125), occ=0.9, uiso=0.0055),
                atom("Al", "Al", (0.5, 0.5, 0.5), uiso=0.0048),
                atom("O", "O", (0.2624, 0.2624, 0.2624), uiso=0.0068)]),
    # Tetragonal BaTiO3, neutrons: acentric, a negative length (Ti), betas on the 4mm and mm2 sites.
    dict(name="batio3_p4mm_neutron", symbol="P 4 m m", cell=(3.9945, 3.9945, 4.0335, 90, 90, 90),
         radiation="neutron", wavelength=1.2, d_min=0.6,
         atoms=[atom("Ba", "Ba", (0.0, 0.0, 0.0), uiso=0.0052),
                atom("Ti", "Ti", (0.5, 0.5, 0.5224), ustar=(0.00040, 0.00040, 0.00055, 0.0, 0.0, 0.0)),
                atom("O1", "O", (0.5, 0.5, -0.0244), uiso=0.0080),
                atom("O2", "O", (0.5, 0.0, 0.4895), ustar=(0.00060, 0.00035, 0.00050, 0.0, 0.0, 0.0))]),
]


def f32(v):
    return float(np.float32(v))


def engine_values(case, a, mult, order_z):
    """The atom's parameters as the engine stores them (4-byte reals): x y z, B, occupancy, betas."""
    xyz = [f32(v) for v in a["xyz"]]
    occ = f32(a["occ"] * mult / order_z)
    if a["ustar"] is not None:
        B, betas = 0.0, [f32(2 * math.pi ** 2 * u) for u in a["ustar"]]
    else:
        B, betas = f32(8 * math.pi ** 2 * a["uiso"]), [0.0] * 6
    return xyz, B, occ, betas


def build(case):
    sgi = sgtbx.space_group_info(case["symbol"])
    cs = crystal.symmetry(unit_cell=case["cell"], space_group_info=sgi)
    scatterers = flex.xray_scatterer()
    for a in case["atoms"]:
        kw = dict(label=a["label"], site=a["xyz"], occupancy=a["occ"], scattering_type=a["el"])
        kw["u"] = a["ustar"] if a["ustar"] is not None else a["uiso"]
        s = xray.scatterer(**kw)
        if case["radiation"] == "xray":
            if "fp_fdp" in case:
                s.fp, s.fdp = case["fp_fdp"][a["el"]]
            else:
                fpfdp = sasaki.table(a["el"]).at_angstrom(case["wavelength"])
                s.fp, s.fdp = fpfdp.fp(), fpfdp.fdp()
        scatterers.append(s)
    xs = xray.structure(crystal_symmetry=cs, scatterers=scatterers)
    # The engine holds 4-byte reals: cctbx gets the same rounded parameters.
    g = sgi.group()
    sst = xs.site_symmetry_table()
    for i, a in enumerate(case["atoms"]):
        s = xs.scatterers()[i]
        xyz, B, occ, betas = engine_values(case, a, sst.get(i).multiplicity(), g.order_z())
        s.site = tuple(xyz)
        s.occupancy = occ * g.order_z() / sst.get(i).multiplicity()
        if a["ustar"] is not None:
            s.u_star = tuple(b / (2 * math.pi ** 2) for b in betas)
        else:
            s.u_iso = B / (8 * math.pi ** 2)
        s.fp, s.fdp = f32(s.fp), f32(s.fdp)
    custom = {}
    for a in case["atoms"]:
        if case["radiation"] == "xray":
            gau = xray_scattering.it1992(a["el"], True).fetch()
            custom[a["el"]] = xray_scattering.gaussian([f32(v) for v in gau.array_of_a()],
                                                       [f32(v) for v in gau.array_of_b()], f32(gau.c()))
        else:
            custom[a["el"]] = xray_scattering.gaussian(f32(NEUTRON_LENGTHS[a["el"]]))
    xs.scattering_type_registry(custom_dict=custom)
    return sgi, cs, xs, custom


def reflections(cs, d_min, count=24):
    ms = miller.build_set(cs, anomalous_flag=False, d_min=d_min)
    ms = ms.select(~ms.sys_absent_flags().data())
    idx = list(ms.indices())
    # Spread over the whole range, lowest angles first; keep Friedel-distinct members.
    step = max(1, len(idx) // count)
    return [idx[i] for i in range(0, len(idx), step)][:count]


def whole_cell_f(cs, xs, hkls):
    ms = miller.set(cs, flex.miller_index(hkls), anomalous_flag=True)
    return list(ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data())


def c_float(v):
    return repr(float(v)) + "f" if isinstance(v, float) else repr(float(v)) + "f"


def main():
    out = []
    out.append("// Generated by tools/refine_refs/sfac_cctbx.py from python3-cctbx %s direct summation;"
               % getattr(__import__("cctbx"), "__version__", ""))
    out.append("// do not edit. Occupancy = cctbx occupancy x site multiplicity / order_z, beta = 2 pi^2 U*.")
    for case in CASES:
        sgi, cs, xs, custom = build(case)
        g = sgi.group()
        sst = xs.site_symmetry_table()
        hkls = reflections(cs, case["d_min"])
        fp_ = whole_cell_f(cs, xs, hkls)
        fm_ = whole_cell_f(cs, xs, [(-h, -k, -l) for (h, k, l) in hkls])
        d2 = miller.set(cs, flex.miller_index(hkls)).d_star_sq().data()
        name = case["name"]
        out.append("")
        out.append("const Sfac_Case Case_%s{" % name)
        out.append('    "%s", "%s", %s, %r,' % (name, sgi.type().hall_symbol().strip(),
                                                 "true" if case["radiation"] == "xray" else "false",
                                                 case["wavelength"]))
        out.append("    {")
        for i, a in enumerate(case["atoms"]):
            xyz, B, occ, betas = engine_values(case, a, sst.get(i).multiplicity(), g.order_z())
            if case["radiation"] == "xray":
                gau = custom[a["el"]]
                rec = []
                for ai, bi in zip(gau.array_of_a(), gau.array_of_b()):
                    rec += [ai, bi]
                rec.append(gau.c())
                s = xs.scatterers()[i]
                fp, fdp = s.fp, s.fdp
            else:
                rec = [0.0] * 9
                fp, fdp = f32(NEUTRON_LENGTHS[a["el"]]), 0.0
            out.append("        {\"%s\", {%s}, %r, %r, {%s}, {%s}, %r, %r}," % (
                a["label"], ", ".join("%.9g" % v for v in xyz), B, occ,
                ", ".join("%.9g" % v for v in betas), ", ".join("%.9g" % v for v in rec), fp, fdp))
        out.append("    },")
        out.append("    {")
        for h, s2, f, fm in zip(hkls, d2, fp_, fm_):
            mean = 0.5 * (abs(f) ** 2 + abs(fm) ** 2)
            out.append("        {{%d, %d, %d}, %.10g, %.10g, %.10g, %.10g}," % (h[0], h[1], h[2], s2 / 4.0, f.real,
                                                                             f.imag, mean))
        out.append("    }};")
    out.append("")
    out.append("const Sfac_Case* const Sfac_Cases[] = {%s};" % ", ".join("&Case_" + c["name"] for c in CASES))
    path = sys.argv[1] if len(sys.argv) > 1 else "refine/sfac/tests/data/sfac_cctbx_cases.inc"
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
