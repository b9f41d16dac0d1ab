#!/usr/bin/python3
"""crvk's single-crystal Fourier file with reflections its fit left out -> fourier, against numpy.

    check_fourier_excluded.py CRVK FOURIER FOLDER INT

FOLDER/ref.pcr refines PbSO4 against the single-crystal F^2 data INT (Cry 1), here with Fou 4 and with
the F^2 of every twentieth reflection made negative (Rmub 0: the fit leaves out every negative F^2). crvk marks each of
them "Excl" in ref.fou; fourier must read the file, leave exactly those out (its listing counts them) and
map the others: its ref.pgrid must be numpy's direct sum of the unmarked coefficients of ref.fou over all
their equivalents (gemmi's operators) on the same grid, at 3000 of its points and its maximum.
"""
import os, shutil, subprocess, sys, tempfile
import numpy as np
import gemmi
from chain_jobs import expand

crvk, fourier, folder, source = (os.path.abspath(a) for a in sys.argv[1:5])
work = tempfile.mkdtemp(prefix="fourier_excluded")
pcr = open(os.path.join(folder, "ref.pcr")).read().replace(
    "   0   0   1   0   0   0   0   0   0   2   0  !-> Patt#: 1", "   0   0   1   0   0   0   0   0   0   4   0  !-> Patt#: 1")
open(os.path.join(work, "ref.pcr"), "w").write(pcr)
lines, made_negative = open(source).read().splitlines(), set()
for i in range(4, len(lines)):
    f = lines[i].split()
    if len(f) >= 5 and not lines[i].startswith("!") and i % 20 == 0:
        lines[i] = "%4d%4d%4d%13.4f%13.4f%s" % (int(f[0]), int(f[1]), int(f[2]), -abs(float(f[3])), float(f[4]),
                                             lines[i][3 * 4 + 26:])
        made_negative.add(tuple(map(int, f[:3])))
open(os.path.join(work, "ref.int"), "w").write("\n".join(lines) + "\n")
# the fit's exclusions with Rmub 0: every negative F^2 (the data's own and those made so)
negative = {tuple(map(int, l.split()[:3])) for l in lines[4:]
            if len(l.split()) >= 5 and not l.startswith("!") and float(l.split()[3]) < 0}
subprocess.run([crvk, "ref"], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
r = subprocess.run([fourier, "ref"], cwd=work, capture_output=True, text=True)
failures = []
if r.returncode != 0:
    print("fourier failed:", r.stdout[-300:], r.stderr[-300:])
    sys.exit(1)

kept, marked = [], set()
for l in open(os.path.join(work, "ref.fou")):
    f = l.split()
    if len(f) < 6 or not f[0].lstrip("-").isdigit():
        continue
    h = tuple(map(int, f[:3]))
    if f[-1] == "Excl":
        marked.add(h)
    else:
        kept.append((h, float(f[3]), float(f[5])))
if marked != negative:
    failures.append("marked Excl: %d reflections, negative F^2: %d" % (len(marked), len(negative)))
listing = open(os.path.join(work, "ref.fout")).read()
said = "Reflections left out (marked Excl by the refinement): %8d" % len(marked)
if said not in listing:
    failures.append("the listing does not say %r" % said)

# numpy's direct sum on fourier's grid, from the .pgrid's own header (the layout fourier.md gives)
raw = open(os.path.join(work, "ref.pgrid"), "rb").read()
head = np.frombuffer(raw[96:128], "<i4")
nx, ny, nz, n = head[4:8]
cell = np.frombuffer(raw[128:152], "<f4").astype(float)
rho = np.frombuffer(raw[152:], "<f4").reshape(nz, ny, nx)
if n != nx * ny * nz or rho.size != n:
    failures.append("pgrid header %s for %d values" % (head, rho.size))
ops = [(np.array(o.rot) // gemmi.Op.DEN, np.array(o.tran, float) / gemmi.Op.DEN)
       for o in gemmi.SpaceGroup("P n m a").operations()]
H, C = expand([(h, fo * np.exp(1j * np.radians(ph))) for h, fo, ph in kept], ops)
a, b, c, al, be, ga = cell
V = a * b * c  # orthorhombic
f000 = float(listing.split("F000 =")[1].split()[0])
# at 3000 grid points drawn at random (and the map's highest), the direct sum over every coefficient
rng = np.random.default_rng(7)
idx = rng.integers(0, [nz, ny, nx], size=(3000, 3))
idx = np.vstack([idx, np.unravel_index(np.argmax(rho), rho.shape)])
pts = idx[:, ::-1] / np.array([nx, ny, nz], float)
want = np.zeros(len(pts))
for k in range(0, len(H), 2000):
    want += (C[k:k + 2000][None, :] * np.exp(-2j * np.pi * (pts @ H[k:k + 2000].T))).real.sum(1)
want = (want + f000) / V
got = rho[idx[:, 0], idx[:, 1], idx[:, 2]]
worst = np.abs(got - want).max() / np.abs(want).max()
if worst > 2e-4:
    failures.append("map differs from numpy's sum by %.2e of its maximum" % worst)
print("%d reflections kept, %d marked Excl (%d negative F^2, %d made so); pgrid %dx%dx%d against numpy: %.1e of the maximum%s"
      % (len(kept), len(marked), len(negative), len(made_negative), nx, ny, nz, worst, "" if not failures else ": WRONG"))
for m in failures:
    print("   ", m)
sys.exit(1 if failures else 0)
