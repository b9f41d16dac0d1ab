#!/usr/bin/python3
"""The time-of-flight example's data (examples/tof): corundum in one 90-degree bank, calculated by the GSAS-II
peer (its TOF profile: back-to-back exponentials convolved with a pseudo-Voigt), with Poisson noise added here
from a fixed seed. Writes examples/tof/corundum_tof.xys (TOF, counts, sigma) and examples/tof/truth.txt.

    ../shared/peers/gsas2/build.sh /tmp/gsas2
    PYTHONPATH=/tmp/gsas2 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 tools/tof_example/simulate_corundum.py

The peer's parameters map onto the control file's: TOF = Zero + difC d + difA d^2 (Zero, Dtt1, Dtt2);
alpha = alpha/d (alph0 0, alph1 = alpha); beta = beta-0 + beta-1/d^4 (beta0, beta1); sigma^2 = sig-0 + sig-1 d^2
+ sig-2 d^4 (Sig-0, Sig-1, Sig-2); gamma = X d + Y d^2 + Z (Gam-1, Gam-2, Gam-0). Sample broadening is
switched off (size 100 um, no microstrain), so the instrument's terms are the whole peak shape.
"""
import os
import pathlib
import tempfile

import numpy as np
import GSASII.GSASIIscriptable as G2sc

HERE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "tof"
TRUTH = {"a": 4.7589, "c": 12.9910, "z_Al": 0.35216, "x_O": 0.30624, "B_Al": 0.30, "B_O": 0.40}
INST = {"difC": 5000.0, "difA": -1.5, "Zero": 3.0, "2-theta": 90.0, "alpha": 0.9, "beta-0": 0.035,
        "beta-1": 0.006, "sig-1": 30.0, "Y": 1.2}
BACKGROUND = 40.0    # counts, flat
SCALE = 5000.0       # the strongest peak some 4000 counts over the background of 40

CIF = """data_corundum
_cell_length_a  {a}
_cell_length_b  {a}
_cell_length_c  {c}
_cell_angle_alpha  90
_cell_angle_beta   90
_cell_angle_gamma  120
_symmetry_space_group_name_H-M  'R -3 c'
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_occupancy
_atom_site_U_iso_or_equiv
Al1 Al 0.00000 0.00000 {z_Al} 1.0 {U_Al:.6f}
O1  O  {x_O} 0.00000 0.25000 1.0 {U_O:.6f}
"""

INSTPRM = """#GSAS-II instrument parameter file; do not add/delete items!
Type:PNT
Bank:1.0
fltPath:20.0
2-theta:{2-theta}
difC:{difC}
difA:{difA}
difB:0.0
Zero:{Zero}
alpha:{alpha}
beta-0:{beta-0}
beta-1:{beta-1}
beta-q:0.0
sig-0:0.0
sig-1:{sig-1}
sig-2:0.0
sig-q:0.0
X:0.0
Y:{Y}
Z:0.0
Azimuth:0.0
"""


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="tof_example_"))
    b2u = 1.0 / (8.0 * np.pi ** 2)
    (work / "corundum.cif").write_text(CIF.format(U_Al=TRUTH["B_Al"] * b2u, U_O=TRUTH["B_O"] * b2u, **TRUTH))
    (work / "bank.instprm").write_text(INSTPRM.format(**INST))
    gpx = G2sc.G2Project(newgpx=str(work / "sim.gpx"))
    phase = gpx.add_phase(str(work / "corundum.cif"), phasename="corundum", fmthint="CIF")
    # TOF from 3.2 to 19.5 ms in steps of 0.05 % of the TOF (d from 0.64 to 3.9 A).
    hist = gpx.add_simulated_powder_histogram("bank90", str(work / "bank.instprm"), 3.2, 19.5, Tstep=0.0005,
                                              scale=SCALE, phases=gpx.phases())
    hist.data["Background"][0] = ["chebyschev-1", False, 1, BACKGROUND]
    for h in phase.data["Histograms"].values():
        h["Size"][1] = [100.0, 100.0, 1.0]
        h["Mustrain"][1] = [0.0, 0.0, 1.0]
    gpx.data["Controls"]["data"]["max cyc"] = 0
    gpx.do_refinements([{}])
    tof = np.array(hist.getdata("X"))
    ycalc = np.array(hist.getdata("Ycalc"))
    rng = np.random.default_rng(20261231)
    y = rng.poisson(np.maximum(ycalc, 0.0)).astype(float)
    sigma = np.sqrt(np.maximum(y, 1.0))
    HERE.mkdir(parents=True, exist_ok=True)
    with open(HERE / "corundum_tof.xys", "w") as f:
        f.write("XYDATA\n")
        f.write("TITLE corundum, one bank at 90 deg: calculated by the GSAS-II peer, Poisson noise (seed 20261231)\n")
        f.write("COND: neutrons TOF, difC %.1f difA %.2f Zero %.2f\n" % (INST["difC"], INST["difA"], INST["Zero"]))
        f.write("INTER   1   1   0\n")
        f.write("TEMP 300.0\n")
        for t, c, s in zip(tof, y, sigma):
            f.write("%12.3f %12.1f %10.3f\n" % (t, c, s))
    with open(HERE / "truth.txt", "w") as f:
        f.write("# The model the GSAS-II peer calculated corundum_tof.xys from (tools/tof_example/simulate_corundum.py)\n")
        for k, v in TRUTH.items():
            f.write("%-6s %10.5f\n" % (k, v))
        for k, v in INST.items():
            f.write("%-6s %10.5f\n" % (k, v))
    print("points", len(tof), "TOF", tof[0], tof[-1], "max counts", y.max())


if __name__ == "__main__":
    main()
