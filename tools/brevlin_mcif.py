#!/usr/bin/python3
"""Writes the magnetic CIF fixtures of Brevlin's tests (an antiferromagnet and a ferrimagnet) from the
magnetic operations python3-spglib finds for each structure (rotations, translations, time reversals),
and prints what the tests compare: BNS number and symbol, operator count, lattice and anti-centring
vectors. The BNS symbol is the one python3-pymatgen's tables give for spglib's BNS number.

    /usr/bin/python3 tools/brevlin_mcif.py tools/brevlin/tests/data
"""
import sys
from fractions import Fraction

import numpy as np
import spglib

import pymatgen.core  # noqa: F401  (maggroups needs the core loaded first)
from pymatgen.symmetry.maggroups import MagneticSpaceGroup

STRUCTURES = {
    "afm_cubic": {
        "cell": (4.0, 4.0, 4.0, 90.0, 90.0, 90.0),
        "sites": [
            ("Mn1", "Mn2+", (0.0, 0.0, 0.0), (0.0, 0.0, 3.0)),
            ("Mn2", "Mn2+", (0.5, 0.5, 0.5), (0.0, 0.0, -3.0)),
            ("O1", "O2-", (0.5, 0.0, 0.0), None),
            ("O2", "O2-", (0.0, 0.5, 0.0), None),
            ("O3", "O2-", (0.0, 0.0, 0.5), None),
            ("O4", "O2-", (0.0, 0.5, 0.5), None),
            ("O5", "O2-", (0.5, 0.0, 0.5), None),
            ("O6", "O2-", (0.5, 0.5, 0.0), None),
        ],
    },
    "ferri_tetragonal": {
        "cell": (4.0, 4.0, 6.0, 90.0, 90.0, 90.0),
        "sites": [
            ("Fe1", "Fe3+", (0.0, 0.0, 0.0), (0.0, 0.0, 2.0)),
            ("Fe2", "Fe3+", (0.5, 0.5, 0.5), (0.0, 0.0, 2.0)),
            ("Mn1", "Mn2+", (0.0, 0.0, 0.5), (0.0, 0.0, -1.0)),
            ("Mn2", "Mn2+", (0.5, 0.5, 0.0), (0.0, 0.0, -1.0)),
        ],
    },
}


def frac(x):
    f = Fraction(float(x)).limit_denominator(12)
    return "" if f == 0 else ("+" if f > 0 else "-") + str(abs(f))


def op_text(r, t, theta):
    out = []
    for i in range(3):
        s = ""
        for j, v in enumerate("xyz"):
            if r[i][j] == 1:
                s += ("+" if s else "") + v
            elif r[i][j] == -1:
                s += "-" + v
        out.append(s + frac(t[i]))
    return ",".join(out) + ("," + ("-1" if theta else "+1"))


def main(folder):
    for stem, s in STRUCTURES.items():
        a, b, c = s["cell"][:3]
        lattice = np.diag([a, b, c])
        positions = [p for _, _, p, _ in s["sites"]]
        species = {sp: k for k, sp in enumerate(sorted({sp for _, sp, _, _ in s["sites"]}))}
        numbers = [species[sp] for _, sp, _, _ in s["sites"]]
        moments = [m if m is not None else (0.0, 0.0, 0.0) for _, _, _, m in s["sites"]]
        d = spglib.get_magnetic_symmetry_dataset((lattice, positions, numbers, moments))
        kind = spglib.get_magnetic_spacegroup_type(d["uni_number"])
        bns = kind["bns_number"]
        symbol = MagneticSpaceGroup([int(x) for x in bns.split(".")]).sg_symbol
        ops = list(zip(d["rotations"], d["translations"] % 1.0, d["time_reversals"]))
        ident = np.eye(3, dtype=int)
        pure = [(t, th) for r, t, th in ops if (r == ident).all()]
        centring = [t for t, th in pure if not th]
        anti = [t for t, th in pure if th]
        reps, seen = [], []
        for r, t, th in ops:
            key = None
            for k, (r2, t2, th2) in enumerate(reps):
                if (r2 == r).all():
                    dt = (t - t2) % 1.0
                    for tp, thp in pure:
                        if np.allclose((dt - tp + 0.5) % 1.0 - 0.5, 0, atol=1e-6) and bool(thp) == bool(th ^ th2):
                            key = k
                if key is not None:
                    break
            if key is None:
                reps.append((r, t, th))
        print(stem, bns, symbol, "operators", len(ops), "reduced", len(reps),
              "centring", [list(np.round(t, 5)) for t in centring], "anti", [list(np.round(t, 5)) for t in anti])
        independent = sorted(set(d["equivalent_atoms"]))
        with open(f"{folder}/{stem}.mcif", "w") as f:
            f.write("# Written by tools/brevlin_mcif.py from python3-spglib's magnetic operations.\n\n")
            f.write(f"data_{stem}\n\n")
            f.write(f"_space_group_magn.number_BNS  {bns}\n")
            f.write(f'_space_group_magn.name_BNS  "{symbol}"\n')
            f.write("_space_group_magn.transform_BNS_Pp_abc  'a,b,c;0,0,0'\n\n")
            for k, v in zip(("a", "b", "c", "alpha", "beta", "gamma"), s["cell"]):
                f.write(f"_cell_{'length' if len(k) == 1 else 'angle'}_{k}  {v}\n")
            f.write("\nloop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n")
            for k, (r, t, th) in enumerate(reps, 1):
                f.write(f"{k} {op_text(r, t, th)}\n")
            f.write("\nloop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering.xyz\n")
            for k, (t, th) in enumerate(pure, 1):
                f.write(f"{k} {op_text(ident, t, th)}\n")
            f.write("\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n")
            for i in independent:
                lab, sp, p, _ = s["sites"][i]
                f.write(f"{lab} {sp} {p[0]:.5f} {p[1]:.5f} {p[2]:.5f} 0.0100 1.0\n")
            f.write("\nloop_\n_atom_site_moment.label\n_atom_site_moment.crystalaxis_x\n"
                    "_atom_site_moment.crystalaxis_y\n_atom_site_moment.crystalaxis_z\n")
            for i in independent:
                lab, _, _, m = s["sites"][i]
                if m is not None:
                    f.write(f"{lab} {m[0]:.3f} {m[1]:.3f} {m[2]:.3f}\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
