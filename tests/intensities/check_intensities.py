#!/usr/bin/python3
"""Runs one crvk job of this folder in a scratch copy, as a user would, and compares the intensities it
lists with the independent values of <job>.ref.json (written by make_jobs.py from cctbx and numpy).

    check_intensities.py CRVK JOB

Powder jobs: every reflection of the .out reflection list (phase, h k l, multiplicity, F^2 and Icalc)
against the reference reflection it is equivalent to, and every reference reflection inside the range
must be listed; for a mixture, the weight fractions of the phases; away from the anode lines, the f'
and f'' the listing shows. Single-crystal jobs: F^2 of the .int file. The tolerance is the printed
precision (half the last digit) plus a relative 3e-4 for the single-precision arithmetic and the
rounding of the tables' values.
"""
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
REL = 3.0e-4


def close(got, want, half_digit):
    return abs(got - want) <= half_digit + REL * abs(want)


def run(crvk, job):
    work = pathlib.Path(tempfile.mkdtemp(prefix=f"crvk_{job}_"))
    shutil.copy(HERE / f"{job}.pcr", work / f"{job}.pcr")
    # A calculation names a data file that must exist; a single-crystal one writes its .int there.
    (work / f"{job}.dat").write_text("10 1 1\n")
    (work / f"{job}.int").write_text("")
    proc = subprocess.run([str(pathlib.Path(crvk).resolve()), job], cwd=work, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace", timeout=300)
    print(f"crvk {job} in {work}: exit status {proc.returncode}")
    return work, proc


def out_reflections(text):
    """{(phase, (h, k, l)): {column: value}} of the reflection lists of the .out, the phase from the
    heading of each list, the columns by the names of its header line (their layout differs by kind).
    A satellite is keyed by its position H + k (columns H1 H2 H3)."""
    found = {}
    phase, names = 0, None
    for line in text.splitlines():
        m = re.search(r"Phase No:\s+(\d+)", line)
        if m:
            phase = int(m.group(1))
            continue
        if re.match(r"\s+No\.\s+Code\s+H\s+K\s+L\s+(IVK\s+)?Mult", line):
            names = line.split()
            continue
        f = line.split()
        if names is None or not f:
            continue
        # The time-of-flight rows stop before the last name of their header (CORR): the columns up to
        # there are read by name.
        if len(f) < len(names) - 1 or not all(re.fullmatch(r"-?\d+", x) for x in f[:6]):
            names = None
            continue
        row = dict(zip(names, f))
        if "H1" in row:
            found[(phase, tuple(float(row[c]) + 0.0 for c in ("H1", "H2", "H3")))] = row
        else:
            found[(phase, (int(row["H"]), int(row["K"]), int(row["L"])))] = row
    return found


def listed_anomalous(text):
    """{species: (f', f'')} of the X-ray coefficient lines of the .out (name, 11 coefficients, Dfp, Dfpp)."""
    found = {}
    for line in text.splitlines():
        f = line.split()
        if len(f) == 14 and re.fullmatch(r"[A-Za-z]+[-+\d]*", f[0]):
            try:
                found[f[0].upper()] = (float(f[12]), float(f[13]))
            except ValueError:
                pass
    return found


def check_anomalous(text, ref):
    """The f', f'' the listing shows: xraylib's to its printed precision, and Sasaki's within 0.3 electron."""
    errors = []
    got = listed_anomalous(text)
    for el, v in ref.get("anomalous", {}).items():
        if el not in got:
            errors.append(f"{el}: no X-ray coefficient line in the .out")
            continue
        for name, want, tol in (("xraylib", v["xraylib"], 1e-3), ("Sasaki", v["sasaki"], 0.3)):
            for part, g, w in zip(("f'", "f''"), got[el], want):
                if abs(g - w) > tol:
                    errors.append(f"{el}: {part} {g}, {name} {w} (tolerance {tol})")
    return errors


def fractions(text):
    return [float(m.group(1)) for m in re.finditer(r"Fract\(%\):\s+([-\d.]+)\(", text)]


def check_powder(work, job, ref):
    errors = []
    text = (work / f"{job}.out").read_text(errors="replace")
    listed = out_reflections(text)
    if not listed:
        return ["no reflection list in the .out"]
    index = {}
    for k, r in enumerate(ref["reflections"]):
        for h in r["hkl"]:
            index[(r["phase"], tuple(h))] = k
    # Only the phases the reference names (all by default).
    phases = set(ref.get("phases", [r["phase"] for r in ref["reflections"]]))
    # A reference entry may be listed in parts (a satellite and its opposite, when k and -k are distinct):
    # their multiplicities and intensities add up.
    parts = {}
    for (phase, hkl), row in sorted(listed.items()):
        if phase not in phases:
            continue
        k = index.get((phase, hkl))
        if k is None:
            errors.append(f"phase {phase} {hkl}: listed, but absent or out of range in the reference")
            continue
        r = ref["reflections"][k]
        if "StrFactor^2" in row and not close(float(row["StrFactor^2"]), r["F2"], 5e-5):
            errors.append(f"phase {phase} {hkl}: F^2 {row['StrFactor^2']}, reference {r['F2']:.5f}")
        parts.setdefault(k, []).append((hkl, int(row["Mult"]), float(row["Icalc"])))
    seen = set(parts)
    worst = 0.0
    for k, got in sorted(parts.items()):
        r = ref["reflections"][k]
        hkl = " + ".join(str(h) for h, _, _ in got)
        mult, icalc = sum(m for _, m, _ in got), sum(i for _, _, i in got)
        if mult != r["mult"]:
            errors.append(f"phase {r['phase']} {hkl}: multiplicity {mult}, reference {r['mult']}")
        if not close(icalc, r["I"], 0.05 * len(got)):
            errors.append(f"phase {r['phase']} {hkl}: Icalc {icalc:.1f}, reference {r['I']:.2f}")
        if r["I"] > 1:
            worst = max(worst, abs(icalc / r["I"] - 1))
    # Reflections of the reference missing from the list: only those with an intensity that shows.
    for k, r in enumerate(ref["reflections"]):
        if k not in seen and r["phase"] in phases and r["I"] >= 0.1 and r.get("inside", True):
            errors.append(f"phase {r['phase']} {tuple(r['hkl'][0])}: Icalc {r['I']:.2f} expected, not listed")
    if "fractions" in ref:
        got = fractions(text)
        if len(got) < len(ref["fractions"]):
            errors.append(f"weight fractions: found {got}")
        else:
            for p, (g, w) in enumerate(zip(got[-len(ref["fractions"]):], ref["fractions"]), 1):
                if abs(g - w) > 0.005 + 1e-4 * w:
                    errors.append(f"phase {p}: weight fraction {g} %, reference {w:.2f} %")
    errors += check_anomalous(text, ref)
    if "profile" in ref:
        errors += check_profile(work, job, ref["profile"])
    print(f"{len(listed)} reflections compared, largest relative deviation of Icalc {worst:.2e}")
    return errors


def check_profile(work, job, ref):
    """The calculated profile of the .prf (column Ycal) at the reference's points: the reference is the
    background plus every reference reflection's intensity times its peak shape written out in numpy.
    The engine cuts each peak at its window, so a point's tolerance is 0.2 % of its value plus the
    printed digit."""
    ycal = {}
    for line in (work / f"{job}.prf").read_text(errors="replace").splitlines()[4:]:
        f = line.split("\t")
        if len(f) >= 5 and f[2].strip():
            ycal[round(float(f[0]), 2)] = float(f[2])
    errors = []
    peak = max(ref["y"]) - min(ref["y"])
    if peak < 1000.0:
        errors.append(f"the reference profile is nearly flat (range {peak:.1f})")
    for t, want in zip(ref["T"], ref["y"]):
        got = ycal.get(round(t, 2))
        if got is None:
            errors.append(f"profile: no point at {t} in the .prf")
        elif abs(got - want) > 2.0e-3 * want + 0.05:
            errors.append(f"profile at {t}: Ycal {got}, reference {want}")
    print(f"{len(ref['T'])} profile points compared")
    return errors


def check_single_crystal(work, job, ref):
    errors = []
    lines = (work / f"{job}.int").read_text(errors="replace").splitlines()
    index = {}
    for k, r in enumerate(ref["reflections"]):
        for h in r["hkl"]:
            index[tuple(h)] = k
    n = 0
    for line in lines:
        f = line.split()
        if len(f) < 5 or not all(re.fullmatch(r"-?\d+", x) for x in f[:3]):
            continue
        hkl = (int(f[0]), int(f[1]), int(f[2]))
        k = index.get(hkl)
        if k is None:
            errors.append(f"{hkl}: listed, not in the reference")
            continue
        n += 1
        want = ref["reflections"][k]["F2"] * ref.get("scale", 1.0)
        if not close(float(f[3]), want, 0.5 * 10 ** -len(f[3].split(".")[-1])):
            errors.append(f"{hkl}: F^2 {f[3]}, reference {want:.4f}")
    if n == 0:
        errors.append("no reflection in the .int")
    print(f"{n} single-crystal reflections compared")
    return errors


def main():
    crvk, job = sys.argv[1], sys.argv[2]
    ref = json.loads((HERE / f"{job}.ref.json").read_text())
    work, proc = run(crvk, job)
    errors = []
    if proc.returncode != 0 or " => END" not in proc.stdout:
        errors.append(f"crvk exit status {proc.returncode}, screen ends: {proc.stdout[-400:]}")
    elif ref["kind"] == "single crystal":
        errors = check_single_crystal(work, job, ref)
    else:
        errors = check_powder(work, job, ref)
    for e in errors[:40]:
        print("FAILED:", e)
    if len(errors) > 40:
        print(f"FAILED: ... {len(errors) - 40} more")
    if errors:
        sys.exit(1)
    shutil.rmtree(work, ignore_errors=True)
    print("all intensities agree with the reference")


if __name__ == "__main__":
    main()
