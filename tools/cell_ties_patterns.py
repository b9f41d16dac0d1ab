#!/usr/bin/python3
"""Synthetic neutron powder patterns of a hexagonal, a trigonal (hexagonal axes), a tetragonal and a cubic
phase, for the checks that the refined cell keeps the ties of its Laue class, with control files that
start from a perturbed cell and code only the independent lengths (b, the angles and, for the cubic
phase, c at code 0; the cubic start lengths unequal).

Structure factors come from python3-cctbx (direct summation, neutron scattering lengths of cctbx's
Neutron News 1992 table, Sears); the profile from the numpy model of tools/synthetic_patterns.py
(Thompson-Cox-Hastings pseudo-Voigt); no code of the engine or the library. The counts are the calculated
pattern itself, sigma its square root: the refined cell must then come back on the truth, so that the
check's margin of 1.5 su measures the model and the ties, not one draw of noise (with Poisson counts the
cells of these jobs land 0.2 to 1.7 su off, as noise puts them).

Two more jobs use the same data: the hexagonal phase with Aut 1 and "VARY cell" (no cell codes), and
the trigonal one with its cell fixed at the true values. Writes into the folder given (default
tests/examples/data/cell_ties): each case's .dat, each job's .pcr, and truth.txt (job, Laue-class
symbol, the true a b c alpha beta gamma).

    /usr/bin/python3 tools/cell_ties_patterns.py [folder]
"""
import math
import os
import sys

import numpy as np
from cctbx import crystal
from cctbx.eltbx import neutron

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import synthetic_patterns as sp  # noqa: E402

LAMBDA = (1.5940, 1.5940)
UVWXY = (0.150, -0.250, 0.200, 0.020, 0.030)

# name, cctbx symbol, symbol of the control file, Laue symbol, true cell, atoms (label, element, x, y, z,
# B), free coordinates (label, axis), start cell, peak counts.
CASES = [
    ("hexagonal_zno", "P 63 m c", "P 63 m c", "6/mmm", (3.2498, 3.2498, 5.2066, 90, 90, 120),
     [("Zn", "Zn", 1 / 3, 2 / 3, 0.0, 0.45), ("O", "O", 1 / 3, 2 / 3, 0.3819, 0.55)], [("O", "z")],
     (3.2460, 3.2460, 5.2120, 90, 90, 120), 9000.0),
    ("trigonal_corundum", "R -3 c :H", "R -3 c", "-3m1", (4.7589, 4.7589, 12.9910, 90, 90, 120),
     [("Al", "Al", 0.0, 0.0, 0.35216, 0.28), ("O", "O", 0.30624, 0.0, 0.25, 0.36)], [("Al", "z"), ("O", "x")],
     (4.7650, 4.7650, 12.9800, 90, 90, 120), 9000.0),
    ("tetragonal_sno2", "P 42/m n m", "P 42/m n m", "4/mmm", (4.7374, 4.7374, 3.1864, 90, 90, 90),
     [("Sn", "Sn", 0.0, 0.0, 0.0, 0.40), ("O", "O", 0.3056, 0.3056, 0.0, 0.50)], [("O", "x")],
     (4.7420, 4.7420, 3.1830, 90, 90, 90), 9000.0),
    ("cubic_caf2", "F m -3 m", "F m -3 m", "m-3m", (5.4631, 5.4631, 5.4631, 90, 90, 90),
     [("Ca", "Ca", 0.0, 0.0, 0.0, 0.50), ("F", "F", 0.25, 0.25, 0.25, 0.65)], [],
     (5.4700, 5.4550, 5.4600, 90, 90, 90), 9000.0),
]


def occupancies(symbol, cell, atoms):
    """Site multiplicity over the general multiplicity, as the control file's Occ."""
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    order = cs.space_group().order_z()
    sps = cs.special_position_settings()
    return [sps.site_symmetry((x, y, z)).multiplicity() / order for _, _, x, y, z, _ in atoms]


def write_case(out, case):
    """The calculated pattern of one case; returns it with the truth row."""
    name, cctbx_symbol, symbol, laue, cell, atoms, free, start, peak = case
    for el in {a[1] for a in atoms}:  # fm in the table, 10^-12 cm in the control file's units
        sp.NEUTRON_B[el] = 0.1 * neutron.neutron_news_1992_table(el).bound_coh_scatt_length().real
    phase = sp.Phase(name, cell, cctbx_symbol, atoms)
    x = np.round(np.arange(15.0, 125.0 + 1e-9, 0.05), 4)
    bk = ("poly", (70.0, [150.0, -20.0, 10.0, 0.0, 0.0, 0.0]))
    p = sp.scaled(sp.Pattern(phase, "neutron", LAMBDA, 0.0, 0.0, x, 1.0, 0.02, UVWXY, 20.0, bk), peak)
    y = np.round(p.calculated(), 1)
    with open(os.path.join(out, name + ".dat"), "w") as f:
        f.write(f"XYDATA\n{name}, calculated neutron pattern\nof tools/cell_ties_patterns.py (cctbx, numpy)\n")
        f.write("2theta, intensity, sqrt(intensity)\n!\n!\n")
        for a, b in zip(x, y):
            f.write(f"{a:10.3f} {b:10.1f} {math.sqrt(b):12.6f}\n")
    return p


def write_job(out, case, p, job, cell_start=None, cell_codes="independent", aut=False):
    """The control file of a job on the data of a case. cell_codes: "independent" (a, and c unless cubic),
    "none" (the cell fixed), or "none" with aut (Aut 1 and "VARY cell")."""
    name, cctbx_symbol, symbol, laue, cell, atoms, free, start, peak = case
    n = 0

    def code():
        nonlocal n
        n += 1
        return 10.0 * n + 1.0

    # Codes: scale, zero, the cell lengths, three background terms, free coordinates, B's.
    c_scale, c_zero = code(), code()
    cubic = laue in ("m-3", "m-3m")
    c_a = code() if cell_codes == "independent" else 0.0
    c_c = code() if cell_codes == "independent" and not cubic else 0.0
    c_bk = [code(), code(), code()]
    atom_codes = []
    for label, *_ in atoms:
        atom_codes.append([code() if (label, axis) in free else 0.0 for axis in "xyz"])
    for c in atom_codes:
        c.append(code())

    what = ("Aut 1 and VARY cell, no cell codes" if aut else
            "only the independent lengths coded" if cell_codes == "independent" else "the cell fixed")
    pcr = sp.header(f"{name}: cell from a perturbed start, {what}", 1, [(1, 0, 0)])
    if aut:
        pcr = pcr.replace("!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   0",
                          "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   1")
    pcr += sp.files_block([name])
    pcr += sp.pattern_line(LAMBDA, 0.0, 70.0, 20.0, 0.0, 1) + sp.range_lines([p], 20)
    pcr += f"{n:8d}    !Number of refined parameters\n!\n"
    pcr += sp.zero_line(0.0, c_zero, LAMBDA[0], 1)
    pcr += sp.poly_block([140.0, 0.0, 0.0, 0.0, 0.0, 0.0], c_bk + [0.0, 0.0, 0.0], 1)
    head = sp.phase_head(name, len(atoms), 0, [7], symbol)
    if aut:
        head = head.replace(f"\n{name}\n", f"\n{name}\nCOMMANDS\nVARY cell\nEND COMMANDS\n", 1)
    pcr += head
    pcr += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    start_atoms = [(label, el, x0, y0, z0, 0.8) for label, el, x0, y0, z0, _ in atoms]
    shifts = {label: tuple(0.004 if (label, axis) in free else 0.0 for axis in "xyz") + (0.0,) for label, *_ in atoms}
    pcr += sp.atom_lines(start_atoms, occupancies(cctbx_symbol, cell, atoms), atom_codes, shifts) + "\n"
    pcr += sp.profile_block(p.scale * 1.2, c_scale, UVWXY, (0.0,) * 5, cell_start or start,
                            (c_a, 0.0, c_c)).replace("{pat}", "1")
    pcr += f"\n!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n{p.x[0]:12.3f}{p.x[-1]:12.3f}       1\n"
    open(os.path.join(out, job + ".pcr"), "w").write(pcr)
    return f"{job:<26} {laue:<6} " + " ".join(f"{v:.4f}" for v in cell) + "\n"


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                             "tests", "examples", "data", "cell_ties")
    os.makedirs(out, exist_ok=True)
    rows = []
    for case in CASES:
        p = write_case(out, case)
        rows.append(write_job(out, case, p, case[0]))
        if case[0] == "hexagonal_zno":
            rows.append(write_job(out, case, p, "hexagonal_zno_vary_cell", cell_codes="none", aut=True))
        if case[0] == "trigonal_corundum":
            # The cell fixed at its true values, as in the first stage of a refinement: it must come
            # back as written.
            rows.append(write_job(out, case, p, "trigonal_corundum_fixed_cell", case[4], cell_codes="none"))
    with open(os.path.join(out, "truth.txt"), "w") as f:
        f.write("# True cells of the synthetic cases of tools/cell_ties_patterns.py (cctbx structure factors, Sears\n")
        f.write("# 1992 lengths, numpy profile): job, Laue class, a b c alpha beta gamma.\n")
        f.writelines(rows)


if __name__ == "__main__":
    main()
