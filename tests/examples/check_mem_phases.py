#!/usr/bin/python3
"""The maximum-entropy data sets (Fou 6) of a job of three phases: one file per phase, against cctbx.

    check_mem_phases.py HALVEX CRVK

Three CIFs (cotunnite P n m a, tetradymite R -3 m, rock salt F m -3 m) -> a .buf list -> halvex -> its
control file made an X-ray calculation at Cu K-alpha1 with Fou 6 -> crvk. Each phase N must have its own
data set phases_N_dys.mem, with the condition file phases_N_dys.prf that names it, and no file may hold
another phase's data: the cell of each file must be its phase's, and its rows (Fo cos phi, Fo sin phi)
carry the phase of cctbx's Friedel mean F(f0 + f') of that phase within 1 degree and the modulus of the
mean intensity over h and -h, sqrt((|F(h)|^2 + |F(-h)|^2) / 2) with f' and f'' as crvk's listing gives
them, within 1 % after one scale per file.
"""
import os, subprocess, sys, tempfile
import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex
from chain_jobs import cif_text, edit_control_file, listed_dispersion

halvex, crvk = (os.path.abspath(a) for a in sys.argv[1:3])
PHASES = [
    ("cotunnite", "P n m a", (7.6222, 4.5348, 9.0448, 90, 90, 90),
     [("Pb1", "Pb", 0.2617, 0.25, 0.0950, 1.2), ("Cl1", "Cl", 0.8587, 0.25, 0.0745, 1.5),
      ("Cl2", "Cl", 0.4757, 0.25, 0.8384, 1.5)]),
    ("tetradymite", "R -3 m", (4.386, 4.386, 30.497, 90, 90, 120),
     [("Te1", "Te", 0.0, 0.0, 0.0, 0.8), ("Bi1", "Bi", 0.0, 0.0, 0.4001, 0.9), ("Te2", "Te", 0.0, 0.0, 0.7905, 0.8)]),
    ("halite", "F m -3 m", (5.6402, 5.6402, 5.6402, 90, 90, 90),
     [("Na1", "Na", 0.0, 0.0, 0.0, 1.1), ("Cl1", "Cl", 0.5, 0.5, 0.5, 1.0)]),
]
work = tempfile.mkdtemp(prefix="mem_phases")
for name, symbol, cell, atoms in PHASES:
    open(os.path.join(work, name + ".cif"), "w").write(cif_text(name, symbol, cell, atoms))
open(os.path.join(work, "phases.buf"), "w").write("".join(p[0] + ".cif\n" for p in PHASES))
subprocess.run([halvex, "phases.buf"], cwd=work, capture_output=True, check=True)
path = os.path.join(work, "phases.pcr")
text = open(path).read()
open(path, "w").write(edit_control_file(text, job="2", fou="6", wavelength="1.540560"))
r = subprocess.run([crvk, "phases"], cwd=work, capture_output=True, text=True)
if r.returncode != 0:
    print("crvk failed:", r.stdout[-500:], r.stderr[-500:])
    sys.exit(1)

disp = listed_dispersion(os.path.join(work, "phases.out"))
failures = []
if os.path.exists(os.path.join(work, "phases_dys.mem")):
    failures.append("phases_dys.mem written beside the phases' files")
shown = []
for n, (name, symbol, cell, atoms) in enumerate(PHASES, 1):
    mem, prf = os.path.join(work, "phases_%d_dys.mem" % n), os.path.join(work, "phases_%d_dys.prf" % n)
    if not os.path.exists(mem) or not os.path.exists(prf):
        failures.append("phase %d: no %s or %s" % (n, os.path.basename(mem), os.path.basename(prf)))
        continue
    if "phases_%d_dys.mem" % n not in open(prf).read().split("\n"):
        failures.append("%s does not name its data set" % os.path.basename(prf))
    text = open(mem).read().split("\n")
    got_cell = [float(v) for v in text[3].split()]
    if np.abs(np.array(got_cell) - np.array(cell)).max() > 1e-4:
        failures.append("phase %d: the cell of its file is %s" % (n, got_cell))
    rows = [l.split() for l in text[17:] if len(l.split()) == 6]
    if int(text[15]) != len(rows):
        failures.append("phase %d: NREF1 %s for %d rows" % (n, text[15].strip(), len(rows)))
    H = [tuple(int(v) for v in r[:3]) for r in rows]
    F = np.array([float(r[3]) + 1j * float(r[4]) for r in rows])
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    def f_calc(fdp_on, indices):
        sc = [xray.scatterer(label=a[0], site=a[2:5], b=a[5], scattering_type=a[1], fp=disp[a[1]][0],
                             fdp=disp[a[1]][1] if fdp_on else 0.0) for a in atoms]
        xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(sc))
        xs.scattering_type_registry(table="it1992")
        ms = miller.set(cs, flex.miller_index(indices), anomalous_flag=fdp_on)
        return np.array(ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data())
    want = f_calc(False, H)  # the Friedel mean: its phase
    modulus = np.sqrt((np.abs(f_calc(True, H)) ** 2 + np.abs(f_calc(True, [tuple(-v for v in h) for h in H])) ** 2) / 2)
    big = np.abs(want) > 0.02 * np.abs(want).max()
    ratio = np.abs(F[big]) / modulus[big]
    ratio /= np.median(ratio)
    dphi = np.abs((np.degrees(np.angle(F[big]) - np.angle(want[big])) + 180) % 360 - 180)
    shown.append("%s %d rows (phase within %.2f deg, modulus within %.2f %%)" % (
        name, len(rows), dphi.max(), 100 * np.abs(ratio - 1).max()))
    if not rows or dphi.max() > 1.0 or np.abs(ratio - 1).max() > 0.01:
        failures.append("phase %d (%s): not cctbx's F of the phase" % (n, name))
print("three phases, Fou 6: %s%s" % ("; ".join(shown), "" if not failures else ": WRONG"))
for f in failures:
    print("   ", f)
sys.exit(1 if failures else 0)
