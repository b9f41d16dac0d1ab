#!/usr/bin/python3
"""Friedel pairs with f'': scalora -> crvk (Cry 1) as scalora's page says, against cctbx.

    check_friedel_pairs.py SCALORA CRVK FOLDER

An acentric structure (Pb O2 in P 21 21 21) at Cu K-alpha1: I(h) and I(-h) from cctbx's anomalous
structure factors (f' and f'' as crvk's listing gives them), sigma 1 % + 0.5, every reflection of the
anomalous set up to sin(theta)/lambda 0.45. scalora reduces the file twice, with NFRDL (h and -h apart)
and without (merged by the Laue class); crvk fits the scale alone at the true structure (FOLDER/ref.pcr
turned into the job). With NFRDL the .int must keep both members of every acentric pair, each under an
index equivalent to its own (not both under the unit's one), and the fit reach chi2 below 1e-4; merged,
chi2 must stay a thousand times that, the misfit of the anomalous differences.
"""
import os, re, shutil, subprocess, sys, tempfile
import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from chain_jobs import listed_dispersion

scalora, crvk, folder = (os.path.abspath(a) for a in sys.argv[1:4])
CELL = (5.1, 6.2, 7.3, 90, 90, 90)
ATOMS = [("Pb1", "Pb", 0.12, 0.23, 0.34, 0.6), ("O1", "O", 0.41, 0.07, 0.18, 0.9), ("O2", "O", 0.29, 0.38, 0.61, 0.9)]
ATOM_LINES = "".join("%-6s %-4s %9.5f%9.5f%9.5f%9.5f   1.00000   0   0   0    0\n"
                     "                  0.00     0.00     0.00     0.00      0.00\n" % (a[0], a[1].upper(), *a[2:])
                     for a in ATOMS)


def control_file(text):
    """ref.pcr (PbSO4, P n m a) made this structure: its atoms, group and cell, the scale refined alone."""
    text = text.replace("   5   0   0   0   0   0   0       1213.0945   0   0",
                        "   3   0   0   0   0   0   0          0.0000   0   0")
    text = text.replace("      12    !Number of refined parameters", "       1    !Number of refined parameters")
    text = re.sub(r"P n m a( +<--Space group symbol)", r"P 21 21 21\1", text)
    head, rest = text.split("!Atom   Typ", 1)
    rest = "!Atom   Typ" + rest.split("\n", 1)[0] + "\n" + ATOM_LINES + "!-------> Scale" + rest.split("!-------> Scale", 1)[1]
    text = head + rest
    text = text.replace(" 0.1019E-01  0.000      0.000      0.000      0.000      0.000      0.000       1\n      21.00",
                        " 0.0000      0.000      0.000      0.000      0.000      0.000      0.000       0\n       0.00")
    text = text.replace("   8.480000   5.398000   6.958001  90.000000  90.000000  90.000000",
                        "   5.100000   6.200000   7.300000  90.000000  90.000000  90.000000")
    return text.replace("   0   0   1   0   0   0   0   0   0   2   0  !-> Patt#: 1", "   0   0   1   0   0   0   0   0   0   0   0  !-> Patt#: 1")


def run(args, work, stdin=None):
    return subprocess.run(args, cwd=work, capture_output=True, text=True, stdin=subprocess.DEVNULL)


def chi2(work):
    text = open(os.path.join(work, "ref.sum"), errors="replace").read()
    return float(re.findall(r"Chi2[^\n]*?([-0-9.Ee+]+)\s*$", text, re.M)[-1])


work = tempfile.mkdtemp(prefix="friedel_pairs")
pcr = control_file(open(os.path.join(folder, "ref.pcr")).read())
# crvk's f' and f'' at the wavelength, from its listing of a first run on a two-line file
open(os.path.join(work, "ref.pcr"), "w").write(pcr)
open(os.path.join(work, "ref.int"), "w").write("probe\n(3i4,2f13.4,i3,4f8.4)\n!  Lambda  Itypdata  iPow\n  1.5406       0       0\n"
                                                 "   1   1   1       1.0000       0.1000  1  1.0000  1.0000\n"
                                                 "   1   1   2       1.0000       0.1000  1  1.0000  1.0000\n")
run([crvk, "ref"], work)
disp = listed_dispersion(os.path.join(work, "ref.out"))
cs = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 21 21 21")
sc = [xray.scatterer(label=a[0], site=a[2:5], b=a[5], scattering_type=a[1], fp=disp[a[1]][0], fdp=disp[a[1]][1])
      for a in ATOMS]
xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(sc))
xs.scattering_type_registry(table="it1992")
ms = miller.build_set(cs, anomalous_flag=True, d_min=1.0 / (2 * 0.45))
I = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().intensities().data().as_numpy_array()
I = I * 9000.0 / I.max()
with open(os.path.join(work, "data.hkl"), "w") as f:
    for (h, k, l), v in zip(ms.indices(), I):
        f.write("%4d%4d%4d%8.2f%8.2f\n" % (h, k, l, v, 0.01 * v + 0.5))
pairs = sum(1 for h in ms.indices() if tuple(-x for x in h) in set(ms.indices()))
results, failures = {}, []
for mode, extra in (("apart", "NFRDL\n"), ("merged", "")):
    w = os.path.join(work, mode)
    os.mkdir(w)
    shutil.copy(os.path.join(work, "data.hkl"), w)
    open(os.path.join(w, "run.scl"), "w").write("Pb O2 P 21 21 21, Cu K-alpha1\nINPUT data.hkl\nOUTPUT ref\nSPGR P 21 21 21\n"
                                                "CELL 5.1 6.2 7.3 90 90 90\nWAVE 1.5406\nHKL_T 0\n" + extra)
    r = run([scalora, "run"], w)
    if r.returncode != 0:
        failures.append("%s: scalora failed: %s" % (mode, (r.stdout + r.stderr)[-300:]))
        continue
    lines = [l for l in open(os.path.join(w, "ref.int")).read().split("\n")[4:] if len(l.split()) >= 5]
    open(os.path.join(w, "ref.pcr"), "w").write(pcr)
    r = run([crvk, "ref"], w)
    if r.returncode != 0:
        failures.append("%s: crvk failed: %s" % (mode, (r.stdout + r.stderr)[-300:]))
        continue
    results[mode] = (len(lines), chi2(w))
if not failures:
    (n_apart, c_apart), (n_merged, c_merged) = results["apart"], results["merged"]
    if n_apart - n_merged != pairs // 2:
        failures.append("NFRDL: %d lines in ref.int, merged %d, for %d pairs" % (n_apart, n_merged, pairs // 2))
    if not c_apart < 1e-4:
        failures.append("NFRDL: chi2 %.3g at the true structure" % c_apart)
    if not c_merged > 1000 * max(c_apart, 1e-7):
        failures.append("merged: chi2 %.3g at the true structure" % c_merged)
    print("P 21 21 21 Pb O2 at Cu K-alpha1, %d reflections (%d Friedel pairs): NFRDL %d lines, chi2 %.3g; merged %d "
          "lines, chi2 %.3g%s" % (len(I), pairs // 2, n_apart, c_apart, n_merged, c_merged, ": WRONG" if failures else ""))
for f in failures:
    print("   ", f)
sys.exit(1 if failures else 0)
