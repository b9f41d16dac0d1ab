#!/usr/bin/python3
"""Runs a crvk job in a scratch copy of its folder and checks the refinement it makes.

    check_refinement.py CRVK FOLDER JOB pbso4
    check_refinement.py CRVK FOLDER JOB truth CASE MAX_CYCLES
    check_refinement.py CRVK FOLDER JOB widths DATA_FILE
    check_refinement.py CRVK FOLDER JOB cell
    check_refinement.py CRVK FOLDER JOB peer DATA_FILE

Both forms check the exit status 0, " => END" on the screen, the .out, .sum and .prf files, and that
the run converged: its last cycle ends without "Conv. not yet reached", so no shift there is above
Eps = 0.1 sigma. The pbso4 form then compares with the reference refinement below (Rwp, every
value within 2 of its su, no width warning in the last cycle, every su finite); the truth form
compares every refined parameter with the truth.txt row of CASE (within 3 sigma), asks for at most
MAX_CYCLES cycles and a chi-square near 1. The widths form runs a job (with DATA_FILE copied beside it)
whose Gaussian width turns negative at high angle during the fit: the warning is on the screen and
U, V, W keep refining with finite, sensible standard uncertainties. The cell form compares the refined
cell with the FOLDER/truth.txt row of JOB: the ties of its Laue class exact in the .sum and in the
rewritten control file (values and codewords), each coded length within 1.5 su of the truth and each
fixed one written back as read, the listing's Laue class, and Rwp near 0 (the data are the calculated pattern of tools/cell_ties_patterns.py).
The peer form runs "crvk JOB DATA_FILE" and compares each refined parameter of FOLDER/peer_refinement.txt
(the GSAS-II peer's refinement of the same data) within 2 su, the coordinates, displacements and cell
within 3 su of the model in FOLDER/truth.txt, and asks for a chi-square near 1.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

# Reference refinement of this pattern alone, 2theta 16.0-158.4 (GSAS-II, all points, background
# included, 32 parameters): section "A reference refinement of this pattern" of the README.md of the
# PbSO4 reference data, quoted in examples/pbso4/README.md. Value and standard uncertainty by the
# parameter number of examples/pbso4/pbso4.pcr; B = 8 pi^2 Uiso.
PBSO4_RWP_MAX = 9.9
PBSO4_NPAR = 32
_B = 8.0 * 3.141592653589793 ** 2
PBSO4_REFERENCE = {
    2: ("zero", -0.0452, 0.0003),
    3: ("a", 8.47949, 0.00009), 4: ("b", 5.39801, 0.00006), 5: ("c", 6.95933, 0.00007),
    11: ("x Pb", 0.18782, 0.00009), 12: ("z Pb", 0.16745, 0.00013),
    13: ("x S", 0.0628, 0.0005), 14: ("z S", 0.6839, 0.0007),
    15: ("x O1", -0.0876, 0.0012), 16: ("z O1", 0.5929, 0.0013),
    17: ("x O2", 0.1845, 0.0013), 18: ("z O2", 0.5393, 0.0017),
    19: ("x O3", 0.0770, 0.0008), 20: ("y O3", 0.0253, 0.0011), 21: ("z O3", 0.8133, 0.0011),
    22: ("B Pb", _B * 0.0243, _B * 0.0003), 23: ("B S", _B * 0.0170, _B * 0.0012),
    24: ("B O1", _B * 0.016, _B * 0.003), 25: ("B O2", _B * 0.024, _B * 0.003),
    26: ("B O3", _B * 0.016, _B * 0.002),
}

NUMBER = r"([-+]?(?:\d+\.?\d*|\.\d+)(?:[EeDd][-+]?\d+)?)"


# The scratch folders of this check: removed when it passes, kept for a look when it fails.
_scratch = []


def scratch_folder(prefix):
    work = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
    _scratch.append(work)
    return work


def passed(message):
    for work in _scratch:
        shutil.rmtree(work, ignore_errors=True)
    print(message)


def fail(errors):
    for e in errors:
        print("FAILED:", e)
    sys.exit(1)


def run_job(crvk, folder, job, extra=(), args=()):
    work = scratch_folder(f"crvk_{job}_")
    for f in list(pathlib.Path(folder).iterdir()) + [pathlib.Path(e) for e in extra]:
        if f.is_file():
            shutil.copy(f, work / f.name)
    proc = subprocess.run([str(pathlib.Path(crvk).resolve()), job, *args], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace", timeout=1200)
    print(f"crvk {job} in {work}: exit status {proc.returncode}")
    return work, proc


def common_checks(work, job, proc):
    errors = []
    screen = proc.stdout
    if proc.returncode != 0:
        errors.append(f"exit status {proc.returncode}")
    if " => END" not in screen:
        errors.append('no " => END" on the screen')
    # A run of several patterns writes one profile file per pattern, named <job>_<n>.prf.
    prf = sorted(work.glob(f"{job}_*.prf")) or [work / f"{job}.prf"]
    for f in [work / f"{job}.out", work / f"{job}.sum"] + prf:
        if not f.is_file() or f.stat().st_size == 0:
            errors.append(f"{f.name} missing or empty")
    cycles = screen.split("CYCLE:")
    if len(cycles) < 2:
        errors.append("no least-squares cycle on the screen")
    elif "Conv. not yet reached" in cycles[-1]:
        errors.append("the last cycle has a shift above 0.1 sigma")
    return errors, len(cycles) - 1


def final_parameters(work, job):
    """{number: (name, value, sigma)} from the symbolic-names list of the .out."""
    text = (work / f"{job}.out").read_text(errors="replace") if (work / f"{job}.out").is_file() else ""
    pat = re.compile(r"->\s+Parameter number\s+(\d+)\s+:\s+(.*?)\s+" + NUMBER + r"\s*\(\s*\+/-\s*" + NUMBER)
    found = {}
    for m in pat.finditer(text):
        found[int(m.group(1))] = (m.group(2).strip(), float(m.group(3).replace("D", "E")),
                                  float(m.group(4).replace("D", "E")))
    return found


def all_points_factors(work, job):
    """Rp, Rwp, Rexp, Chi2 of the "R-factors (not corrected for background)" line of the .sum's block over
    all non-excluded points (the block over points with Bragg contributions follows it)."""
    f = work / f"{job}.sum"
    lines = f.read_text(errors="replace").splitlines() if f.is_file() else []
    last = None
    in_all = False
    for i, line in enumerate(lines):
        if "RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS" in line:
            in_all = True
        elif "RELIABILITY FACTORS FOR POINTS WITH BRAGG CONTRIBUTIONS" in line:
            in_all = False
        elif in_all and "R-factors (not corrected for background)" in line and i + 1 < len(lines):
            last = lines[i + 1]
    if last is None:
        return None
    m = re.search(r"Rp:\s*" + NUMBER + r"\s+Rwp:\s*" + NUMBER + r"\s+Rexp:\s*" + NUMBER + r"\s+Chi2:\s*" + NUMBER,
                  last)
    return tuple(float(g) for g in m.groups()) if m else None


def check_pbso4(work, job, screen, errors):
    r = all_points_factors(work, job)
    if r is None:
        errors.append("no all-points R-factors in the .sum")
    elif r[1] > PBSO4_RWP_MAX:
        errors.append(f"Rwp {r[1]} above {PBSO4_RWP_MAX}")
    # The last cycle and the end of the run: a width that the first shifts made negative for one cycle
    # is said in that cycle, and the run must end without it.
    last = screen.split("CYCLE:")[-1]
    for warning in ("Negative GAUSSIAN", "negative GAUSSIAN", "negative LORENTZIAN", "WARNING"):
        if warning in last:
            errors.append(f'"{warning}" on the screen in the last cycle or after it')
    p = final_parameters(work, job)
    if len(p) != PBSO4_NPAR:
        errors.append(f"{len(p)} refined parameters, not {PBSO4_NPAR}")
    for k, (name, v, s) in p.items():
        if not (s > 0.0 and s < 1.0e30):
            errors.append(f"parameter {k} ({name}): su {s} not finite and positive")
    for k, (name, ref, su) in PBSO4_REFERENCE.items():
        if k not in p:
            errors.append(f"parameter {k} ({name}) not in the final list")
        elif abs(p[k][1] - ref) > 2.0 * su:
            errors.append(f"{name} = {p[k][1]}, reference {ref:.5f}({su:.5f}): more than 2 su")


def check_truth(work, job, case, max_cycles, ncycles, errors):
    rows = []
    for line in (pathlib.Path(__file__).resolve().parents[2] / "refine/console/tests/data/synthetic/truth.txt"
                 ).read_text().splitlines():
        f = line.split()
        if f and not line.startswith("#") and f[0] == case:
            rows.append((int(f[1]), f[2], float(f[3])))
    if not rows:
        errors.append(f"no truth rows for case {case}")
    if ncycles > max_cycles:
        errors.append(f"{ncycles} cycles, more than {max_cycles}")
    compare_refined(final_parameters(work, job), rows, 3.0, "truth", errors)
    check_chi2_near_1(work, job, errors)


def compare_refined(p, rows, n_su, what, errors):
    """Each (number, name, expected) of rows refined and within n_su of its su of the expected value."""
    for k, name, expected in rows:
        if k not in p:
            errors.append(f"parameter {k} ({name}) not in the final list")
            continue
        v, s = p[k][1], p[k][2]
        if not abs(v - expected) <= n_su * s:
            errors.append(f"{name} = {v} +/- {s}, {what} {expected}: more than {n_su:g} su")


def check_chi2_near_1(work, job, errors):
    r = all_points_factors(work, job)
    if r is None:
        errors.append("no all-points R-factors in the .sum")
    elif not 0.85 <= r[3] <= 1.2:
        errors.append(f"chi2 {r[3]} not near 1")


def check_peer(work, job, folder, errors):
    folder = pathlib.Path(folder)
    p = final_parameters(work, job)
    peer = [l.split() for l in (folder / "peer_refinement.txt").read_text().splitlines() if l and l[0] != "#"]
    truth = {f[0]: float(f[1]) for f in (l.split() for l in (folder / "truth.txt").read_text().splitlines())
             if len(f) == 2 and f[0][0] != "#"}
    compare_refined(p, [(int(f[0]), f[1], float(f[2])) for f in peer], 2.0, "the peer's", errors)
    compare_refined(p, [(int(f[0]), f[1], truth[f[1]]) for f in peer if f[1] in truth], 3.0, "model", errors)
    check_chi2_near_1(work, job, errors)


def check_widths(work, job, screen, errors):
    # A held (negative) width used to pass derivatives divided by 1e-10: U, V, W froze with su near
    # 1e-9 and the .sum showed 0.00000. Sensible here: 1e-5 to 1e-2 deg^2 (the sound fit of
    # examples/pbso4 gives 4e-4 to 1e-3).
    if "negative GAUSSIAN FWHM" not in screen:
        errors.append("the negative-width warning is not on the screen")
    p = final_parameters(work, job)
    for k in (6, 7, 8):
        if k not in p:
            errors.append(f"parameter {k} not in the final list")
            continue
        name, v, s = p[k]
        if not (1.0e-5 <= s <= 1.0e-2):
            errors.append(f"{name} = {v} +/- {s}: su not finite and sensible")


HEXAGONAL_AXES = ("-3", "-3m1", "-31m", "6/m", "6/mmm")
TETRAGONAL = ("4/m", "4/mmm")
CUBIC = ("m-3", "m-3m")


def sum_cell(work, job):
    """The six (value, su) of the last "=> Cell parameters" block of the .sum, as printed."""
    lines = (work / f"{job}.sum").read_text(errors="replace").splitlines()
    starts = [i for i, l in enumerate(lines) if "=> Cell parameters" in l]
    if not starts:
        return None
    rows = [l.split() for l in lines[starts[-1] + 1:starts[-1] + 7]]
    return [(r[0], r[1]) for r in rows if len(r) == 2]


def pcr_cell(work, job):
    """The cell values and codewords of the rewritten control file, as written."""
    lines = (work / f"{job}.pcr").read_text(errors="replace").splitlines()
    for i, l in enumerate(lines):
        if l.startswith("!") and "#Cell Info" in l and i + 2 < len(lines):
            return lines[i + 1].split()[:6], lines[i + 2].split()[:6]
    return None, None


def check_cell(work, job, folder, errors):
    rows = [l.split() for l in (pathlib.Path(folder) / "truth.txt").read_text().splitlines()
            if l.strip() and not l.startswith("#")]
    row = next((r for r in rows if r[0] == job), None)
    if row is None:
        errors.append(f"no truth row for {job}")
        return
    laue, truth = row[1], [float(v) for v in row[2:8]]
    # Which lengths follow a, which are coded on their own, and the fixed angles.
    same_as_a = [1, 2] if laue in CUBIC else [1]
    own = [0] if laue in CUBIC else [0, 2]
    angles = [90.0, 90.0, 120.0] if laue in HEXAGONAL_AXES else [90.0, 90.0, 90.0]
    cell = sum_cell(work, job)
    if not cell or len(cell) != 6:
        errors.append("no cell block in the .sum")
        return
    for i in same_as_a:
        if cell[i] != cell[0]:
            errors.append(f"cell {'abc'[i]} {cell[i]} differs from a {cell[0]} in the .sum")
    for i, want in enumerate(angles, 3):
        if float(cell[i][0]) != want or float(cell[i][1]) != 0.0:
            errors.append(f"cell angle {i - 2}: {cell[i]} where {want} is fixed by the class")
    values, codes = pcr_cell(work, job)
    given, _ = pcr_cell(pathlib.Path(folder), job)
    if values is None or len(values) < 6 or len(codes) < 6 or given is None:
        errors.append("no cell lines in the rewritten control file")
    else:
        for i in own:
            v, s = float(cell[i][0]), float(cell[i][1])
            if float(codes[i]) == 0.0:
                # A fixed length is written back as it was read.
                if float(values[i]) != float(given[i]):
                    errors.append(f"fixed {'abc'[i]} {given[i]} written back as {values[i]}")
            elif not (s > 0.0 and abs(v - truth[i]) <= 1.5 * s):
                errors.append(f"cell {'abc'[i]} = {v}({s}), truth {truth[i]}: not within 1.5 su")
        for i in same_as_a:
            if values[i] != values[0] or codes[i] != codes[0]:
                errors.append(f"rewritten {'abc'[i]} {values[i]} (code {codes[i]}) does not follow a "
                              f"{values[0]} (code {codes[0]})")
        for i, want in enumerate(angles, 3):
            code = codes[0] if (i == 5 and laue in HEXAGONAL_AXES) else None
            if float(values[i]) != want or (code is not None and codes[i] != code) or \
                    (code is None and float(codes[i]) != 0.0):
                errors.append(f"rewritten angle {i - 2}: {values[i]} (code {codes[i]})")
    out = (work / f"{job}.out").read_text(errors="replace")
    said = re.findall(r"=> Cell constraints according to Laue symmetry: *(\S*)", out)
    if said != [laue]:
        errors.append(f"the listing names the Laue class {said}, not {laue}")
    r = all_points_factors(work, job)
    if r is None or r[1] > 0.5:
        errors.append(f"Rwp {r[1] if r else None} above 0.5 % on the calculated pattern")


def main():
    crvk, folder, job, mode = sys.argv[1:5]
    work, proc = run_job(crvk, folder, job, sys.argv[5:6] if mode == "widths" else (),
                         sys.argv[5:6] if mode == "peer" else ())
    errors, ncycles = common_checks(work, job, proc)
    if mode == "pbso4":
        check_pbso4(work, job, proc.stdout, errors)
    elif mode == "widths":
        check_widths(work, job, proc.stdout, errors)
    elif mode == "cell":
        check_cell(work, job, folder, errors)
    elif mode == "peer":
        check_peer(work, job, folder, errors)
    else:
        check_truth(work, job, sys.argv[5], int(sys.argv[6]), ncycles, errors)
    if errors:
        print(proc.stdout[-3000:])
        fail(errors)
    passed("refinement checks passed")


if __name__ == "__main__":
    main()
