#!/usr/bin/python3
"""The time-of-flight example's data (examples/tof): corundum in one 90-degree bank, calculated by the GSAS-II
peer (its TOF profile: back-to-back exponentials convolved with a pseudo-Voigt), with Poisson noise added here
from a fixed seed. Writes examples/tof/corundum_tof.xys (TOF, counts, sigma) and examples/tof/truth.txt.
With --refine it has the peer refine those data instead, from the start of examples/tof/corundum.pcr with
the same eleven parameters, and writes examples/tof/peer_refinement.txt (the values and su crvk's run of the
example is checked against, by the parameter numbers of corundum.pcr).

    ../shared/peers/gsas2/build.sh /tmp/gsas2
    PYTHONPATH=/tmp/gsas2 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 tools/tof_example/simulate_corundum.py
    PYTHONPATH=/tmp/gsas2 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 tools/tof_example/simulate_corundum.py --refine

The peer's parameters map onto the control file's: TOF = Zero + difC d + difA d^2 (Zero, Dtt1, Dtt2);
alpha = alpha/d (alph0 0, alph1 = alpha); beta = beta-0 + beta-1/d^4 (beta0, beta1); sigma^2 = sig-0 + sig-1 d^2
+ sig-2 d^4 (Sig-0, Sig-1, Sig-2); gamma = X d + Y d^2 + Z (Gam-1, Gam-2, Gam-0). Sample broadening is
switched off (size 100 um, no microstrain), so the instrument's terms are the whole peak shape.
"""
import pathlib
import sys
import tempfile

import numpy as np
import GSASII.GSASIIscriptable as G2sc

HERE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "tof"
TRUTH = {"a": 4.7589, "c": 12.9910, "z_Al": 0.35216, "x_O": 0.30624, "B_Al": 0.30, "B_O": 0.40}
INST = {"difC": 5000.0, "difA": -1.5, "Zero": 3.0, "2-theta": 90.0, "alpha": 0.9, "beta-0": 0.035,
        "beta-1": 0.006, "sig-1": 30.0, "Y": 1.2}
BACKGROUND = 40.0    # counts, flat
SCALE = 5000.0       # the strongest peak some 4000 counts over the background of 40
# The start of examples/tof/corundum.pcr, for the peer's refinement.
START = {"a": 4.755, "c": 12.985, "z_Al": 0.352, "x_O": 0.305, "B_Al": 0.5, "B_O": 0.5}
START_INST = {"sig-1": 25.0, "Y": 1.0}
TSTEP = 0.0005       # step in ln(TOF)
MARGIN = 150         # steps calculated beyond each end of the data (240 us at 3.2 ms: some 15 peak widths)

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


B2U = 1.0 / (8.0 * np.pi ** 2)


def project(work, model, inst, scale):
    """The peer's project: the phase, and a bank over the data range widened by MARGIN steps either side.
    The peer calculates only the reflections whose centre lies inside the range it is given, so over the
    data range alone the tails of the peaks just below 3.2 ms would be missing from the first points (a
    refinement, which counts them, then pushes the small-d intensities down: B came out 0.3-0.4 A^2 too
    large); the widened range holds them. The data: TOF from 3.2 to 19.5 ms in steps of 0.05 % of the TOF
    (d from 0.64 to 3.9 A), on the same grid."""
    (work / "corundum.cif").write_text(CIF.format(U_Al=model["B_Al"] * B2U, U_O=model["B_O"] * B2U, **model))
    (work / "bank.instprm").write_text(INSTPRM.format(**inst))
    gpx = G2sc.G2Project(newgpx=str(work / "corundum.gpx"))
    phase = gpx.add_phase(str(work / "corundum.cif"), phasename="corundum", fmthint="CIF")
    start, stop = 3.2 * np.exp(-MARGIN * TSTEP), 19.5 * np.exp(MARGIN * TSTEP)
    hist = gpx.add_simulated_powder_histogram("bank90", str(work / "bank.instprm"), start, stop, Tstep=TSTEP,
                                              scale=scale, phases=gpx.phases())
    for h in phase.data["Histograms"].values():
        h["Size"][1] = [100.0, 100.0, 1.0]
        h["Mustrain"][1] = [0.0, 0.0, 1.0]
    return gpx, phase, hist


def in_data_range(tof):
    return (tof > 3200.5) & (tof < 19490.5)


def simulate(work):
    gpx, phase, hist = project(work, TRUTH, INST, SCALE)
    hist.data["Background"][0] = ["chebyschev-1", False, 1, BACKGROUND]
    gpx.data["Controls"]["data"]["max cyc"] = 0
    gpx.do_refinements([{}])
    tof = np.array(hist.getdata("X"))
    ycalc = np.array(hist.getdata("Ycalc"))
    keep = in_data_range(tof)
    tof, ycalc = tof[keep], ycalc[keep]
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
        # The heading is XYDATA and five more lines; the points start after it.
        f.write("TOF (microseconds), counts, sigma\n")
        for t, c, s in zip(tof, y, sigma):
            f.write("%12.3f %12.1f %10.3f\n" % (t, c, s))
    with open(HERE / "truth.txt", "w") as f:
        f.write("# The model the GSAS-II peer calculated corundum_tof.xys from (tools/tof_example/simulate_corundum.py)\n")
        for k, v in TRUTH.items():
            f.write("%-6s %10.5f\n" % (k, v))
        for k, v in INST.items():
            f.write("%-6s %10.5f\n" % (k, v))
    print("points", len(tof), "TOF", tof[0], tof[-1], "max counts", y.max())



def refine(work):
    """The peer's refinement of the example's data: scale, two background coefficients, Al z and Uiso, O x
    and Uiso, sig-1, Y, a and c, from the control file's start; the points of the widened range outside
    the data carry weight 0."""
    inst = dict(INST, **START_INST)
    gpx, phase, hist = project(work, START, inst, 4000.0)
    data = np.loadtxt(HERE / "corundum_tof.xys", skiprows=5)
    grid = hist.data["data"][1][0]
    at = np.searchsorted(grid, data[:, 0] - 0.01)
    assert np.abs(grid[at] - data[:, 0]).max() < 0.01, "the data are not on the peer's grid"
    y, w = np.zeros_like(grid), np.zeros_like(grid)
    y[at], w[at] = data[:, 1], 1.0 / data[:, 2] ** 2
    hist.data["data"][1][1], hist.data["data"][1][2] = y, w
    hist.data["data"][0]["Dummy"] = False
    hist.data["Background"][0] = ["chebyschev-1", True, 2, 35.0, 0.0]
    hist.set_refinements({"Sample Parameters": ["Scale"], "Instrument Parameters": ["sig-1", "Y"]})
    phase.set_refinements({"Cell": True, "Atoms": {"Al1": "XU", "O1": "XU"}})
    gpx.data["Controls"]["data"]["max cyc"] = 30
    gpx.do_refinements([{}])
    cov = gpx["Covariance"]["data"]
    su = dict(zip(cov["varyList"], np.sqrt(np.diag(cov["covMatrix"]))))
    val = dict(zip(cov["varyList"], cov["variables"]))
    atoms = {a.label: a for a in phase.atoms()}
    # A0 = 4/(3 a^2), A2 = 1/c^2 for a hexagonal cell; B = 8 pi^2 Uiso.
    a0, a2 = val["0::A0"], val["0::A2"]
    rows = [
        (2, "Bck_0", val[":0:Back;0"], su[":0:Back;0"]),
        (3, "Bck_1", val[":0:Back;1"], su[":0:Back;1"]),
        (4, "z_Al", atoms["Al1"].coordinates[2], su["0::dAz:0"]),
        (5, "B_Al", atoms["Al1"].uiso / B2U, su["0::AUiso:0"] / B2U),
        (6, "x_O", atoms["O1"].coordinates[0], su["0::dAx:1"]),
        (7, "B_O", atoms["O1"].uiso / B2U, su["0::AUiso:1"] / B2U),
        (8, "Sig-1", val[":0:sig-1"], su[":0:sig-1"]),
        (9, "Gam-2", val[":0:Y"], su[":0:Y"]),
        (10, "a", 2.0 / np.sqrt(3.0 * a0), a0 ** -1.5 / np.sqrt(3.0) * su["0::A0"]),
        (11, "c", a2 ** -0.5, 0.5 * a2 ** -1.5 * su["0::A2"]),
    ]
    with open(HERE / "peer_refinement.txt", "w") as f:
        f.write("# The GSAS-II peer's refinement of corundum_tof.xys (tools/tof_example/simulate_corundum.py --refine):\n")
        f.write("# parameter number of corundum.pcr, name, value, su; wR %.2f %%\n" % hist.residuals["wR"])
        for k, name, v, s in rows:
            f.write("%3d %-6s %12.6f %10.6f\n" % (k, name, v, s))
    print(open(HERE / "peer_refinement.txt").read())


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="tof_example_"))
    if sys.argv[1:] == ["--refine"]:
        refine(work)
    else:
        simulate(work)


if __name__ == "__main__":
    main()
