#!/usr/bin/python3
"""crvk's TSL file of a refined phase (job_N.tsl, its values written with su, 0.35216(27)) read by modalist.

    check_refined_tsl.py CRVK MODALIST ROOT

Corundum on hexagonal axes (tests/examples/data/fit_statistics): the pattern simulated with z(Al) moved,
then refined by fit.pcr (Jdi 3: job_1.tsl). modalist on that file with "KVEC 0 0 0 GM" and "BASIR AXI"
appended must end normally and write the report and basis functions it writes for the same file with
every "(su)" taken out by a regular expression: the su is no part of a value.
"""
import os, re, shutil, subprocess, sys, tempfile

import numpy as np

crvk, modalist, root = (os.path.abspath(a) for a in sys.argv[1:4])
src = os.path.join(root, "tests", "examples", "data", "fit_statistics")
failures = []
work = tempfile.mkdtemp(prefix="refined_tsl")


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, stdin=subprocess.DEVNULL)


# the pattern: sim.pcr with z(Al) 0.296 calculated on a grid of its own, 5 times its counts with Poisson noise
sim = open(os.path.join(src, "sim.pcr")).read()
old = "0.35216   0.30000   0.33333"
assert sim.count(old) == 1
os.mkdir(os.path.join(work, "sim"))
open(os.path.join(work, "sim", "job.pcr"), "w").write(sim.replace(old, "0.35216   0.30000   0.29600"))
open(os.path.join(work, "sim", "obs.dat"), "w").write(
    "XYDATA\nT\nC\nI\nT\nX\n" + "".join("%.4f 100.0 10.0\n" % v for v in np.arange(10, 150.0001, 0.05)))
if run([crvk, "job"], os.path.join(work, "sim")).returncode != 0:
    print("FAIL simulation")
    sys.exit(1)
xy = []
for r in (l.split("\t") for l in open(os.path.join(work, "sim", "job.prf")).read().split("\n")):
    try:
        xy.append((float(r[0]), float(r[2])))
    except (ValueError, IndexError):
        pass
xy = np.array(xy)
y = np.random.default_rng(3).poisson(5.0 * xy[:, 1]).astype(float)
open(os.path.join(work, "obs.dat"), "w").write("XYDATA\nTITLE r\nCOND\nINTER 1 1 0\nTEMP 300\nX Y SIGMA\n" + "".join(
    "%.5f %.6g %.6g\n" % (a, b, np.sqrt(max(b, 1.0))) for a, b in zip(xy[:, 0], y)))
shutil.copy(os.path.join(src, "fit.pcr"), os.path.join(work, "job.pcr"))
r = run([crvk, "job"], work)
tsl = os.path.join(work, "job_1.tsl")
if r.returncode != 0 or not os.path.exists(tsl):
    print("FAIL refinement: status %d, %s" % (r.returncode, r.stdout[-300:]))
    sys.exit(1)
text = open(tsl).read()
atoms = [l for l in text.split("\n") if l.startswith("Atom")]
with_su = [w for l in atoms for w in l.split()[3:] if re.fullmatch(r"-?\d*\.\d+\(\d+\)", w)]
print("job_1.tsl: %d atoms, values with su: %s" % (len(atoms), " ".join(with_su)))
if not with_su:
    failures.append("job_1.tsl has no value with su: %s" % atoms)

tail = "KVEC 0 0 0 GM\nBASIR AXI\n"
open(os.path.join(work, "su.tsl"), "w").write(text + tail)
open(os.path.join(work, "plain.tsl"), "w").write(re.sub(r"\(\d+\)", "", text) + tail)
out = {}
for job in ("su", "plain"):
    r = run([modalist, job], work)
    names = [job + ext for ext in (".mdl", ".cv")]
    done = r.returncode == 0 and all(os.path.exists(os.path.join(work, n)) for n in names)
    if not done:
        failures.append("modalist %s.tsl: status %d, %s" % (job, r.returncode, (r.stdout + r.stderr).strip()[-300:]))
        continue
    # the report without the lines naming its own files
    out[job] = [[l for l in open(os.path.join(work, n)).read().split("\n") if job + "." not in l] for n in names]
if len(out) == 2:
    basr = sum(l.startswith("BASR") for l in out["plain"][1])
    print("modalist on job_1.tsl and on it without su: %d BASR lines, report %s, basis functions %s" % (
        basr, "equal" if out["su"][0] == out["plain"][0] else "DIFFERENT",
        "equal" if out["su"][1] == out["plain"][1] else "DIFFERENT"))
    if out["su"] != out["plain"] or basr == 0:
        failures.append("modalist gives another result for the values with su")

for f in failures:
    print("FAIL " + f)
sys.exit(1 if failures else 0)
