#!/usr/bin/python3
"""kovalent at the longest cut-offs it takes, in a process of its own under a memory limit.

Rutile with su at DMAX 50 2.5 (50000 neighbours an atom) ends normally and gives the summary of DMAX 3.2
2.5 (the sums take the same bonds, their su the same covariance); cut-offs that would list more angles or
distances than a run can hold are refused at their line before any work, the message on standard error
and in the listing, never a crash or a kill.

Under the sanitizers (--sanitized) the address-space limit cannot hold (their shadow memory) and the
long run takes minutes: only the refusals are checked there.

Usage: long_cutoffs.py KOVALENT CORVALIN_DIR [--sanitized]
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile

KOVALENT, CORVALIN = (os.path.abspath(a) for a in sys.argv[1:3])
SANITIZED = "--sanitized" in sys.argv[3:]
MEMORY = 1 << 30  # bytes of address space: the distances' covariance of every pair took 10 GB an atom
RUTILE = ("Title  Rutile with su\nSpgr  P 42/m n m\nCell  4.5936(5) 4.5936(5) 2.9594(5) 90 90 90\n"
          "Atom  Ti1  Ti+4  0 0 0  0.4  0.125  0  4\nAtom  O1  O-2  0.3050(17) 0.3050(17) 0  0.6  0.25  0  -2\n"
          "DISTANCE\n")
# 20 atoms in a 5 A cube: about 84000 neighbours each within 50 A
DENSE = "Title  dense\nSpgr  P 1\nCell  5 5 5 90 90 90\n" + "".join(
    f"Atom  O{k + 1}  O-2  {0.05 * k:.2f} {0.37 * k % 1:.2f} {0.61 * k % 1:.2f}  0.5  1.0\n" for k in range(20))


def limit():
    if not SANITIZED:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY, MEMORY))


def run(work, code, text):
    with open(os.path.join(work, code + ".tsl"), "w") as f:
        f.write(text)
    env = dict(os.environ, CORVALIN=CORVALIN, ASAN_OPTIONS="detect_leaks=0")
    p = subprocess.run([KOVALENT, code], cwd=work, capture_output=True, text=True, errors="replace",
                       preexec_fn=limit, timeout=300, env=env)
    listing = os.path.join(work, code + ".bvs")
    return p, open(listing, errors="replace").read() if os.path.exists(listing) else ""


def summary(work, code):
    with open(os.path.join(work, code + "_sum.bvs")) as f:
        return [l for l in f if "Title:" not in l]


faults = []
work = tempfile.mkdtemp(prefix="kov_long")
if not SANITIZED:
    p, _ = run(work, "short", RUTILE + "DMAX 3.2 2.5\n")
    assert p.returncode == 0, p.stderr
    p, _ = run(work, "long", RUTILE + "DMAX 50 2.5\n")
    if p.returncode != 0:
        faults.append(f"DMAX 50 2.5: status {p.returncode}: {p.stderr.strip()[-300:]}")
    elif summary(work, "long") != summary(work, "short"):
        faults.append("DMAX 50 2.5: the summary differs from DMAX 3.2's:\n" + "".join(summary(work, "long")))

REFUSED = [
    # name, text, what the message must hold
    ("angles", RUTILE + "DMAX 50 50\n",
     # 2 atoms x (6 / 62.446 A^3 x 4/3 pi 50^3)^2 / 2
     "the angle cut-off 50 would list about 25309", "(file angles.tsl, line 7): DMAX 50 50"),
    ("distances", DENSE + "DMAX 50\n",
     # 20 atoms x 20 / 125 A^3 x 4/3 pi 50^3
     "the distance cut-off 50 would list about 1675516 distances", "(file distances.tsl, line 24): DMAX 50"),
]
for name, text, *said in REFUSED:
    p, listing = run(work, name, text)
    if p.returncode != 1:
        faults.append(f"{name}: status {p.returncode}, not 1: {p.stderr.strip()[-300:]}")
    for s in said:
        if s not in p.stderr:
            faults.append(f"{name}: standard error lacks {s!r}: {p.stderr.strip()[-300:]}")
        if s not in listing:
            faults.append(f"{name}: {name}.bvs lacks {s!r}")
    if os.path.exists(os.path.join(work, name + "_sum.bvs")):
        faults.append(f"{name}: a summary was written")

shutil.rmtree(work)
for f in faults:
    print("FAULT:", f)
sys.exit(1 if faults else 0)
