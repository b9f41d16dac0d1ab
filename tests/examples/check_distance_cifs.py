#!/usr/bin/python3
"""crvk's distance CIF (job_N_dis.cif) and the bond loop of its structure CIF (job.cif), read by gemmi and
pymatgen, against numpy's distances.

    check_distance_cifs.py HALVEX CRVK KOVALENT

A cotunnite (PbCl2, P n m a) CIF -> halvex -> its control file with More 1, Jdi 3 and the distance and
bond-valence lines (Max_dst 3.4 A, BVS with Pb+2 and Cl-1), Rpa -1, the pattern calculated (Job 2).
job_1_dis.cif must be a CIF that gemmi reads, its _geom_bond rows the bonds of job_1.dis; job.cif must be
one block that gemmi's read_small_structure and pymatgen read without a warning, with the same
_geom_bond rows. Every row's distance must be numpy's for the image its symmetry code names (the CIF's
own operators, gemmi's parse of them), and the rows of each atom must be numpy's list of every neighbour
up to Max_dst from the sites of job.cif. kovalent must read crvk's job_1.tsl as it stands (its charges
from the BVS names) and give Pb1 the bond-valence sum of numpy's Pb-Cl distances with Brese and O'Keeffe's
parameters (Acta Cryst. B47, 192: R0 2.53 A, b 0.37 A).
"""
import collections, os, re, subprocess, sys, tempfile, warnings
import numpy as np
import gemmi
from chain_jobs import cif_text, edit_control_file

warnings.filterwarnings("ignore", category=DeprecationWarning)
from pymatgen.io.cif import CifParser

halvex, crvk, kovalent = (os.path.abspath(a) for a in sys.argv[1:4])
work = tempfile.mkdtemp(prefix="distance_cifs")
DMAX = 3.4
open(os.path.join(work, "job.cif"), "w").write(cif_text("cotunnite", "P n m a", (7.6222, 4.5348, 9.0448, 90, 90, 90), [
    ("Pb1", "Pb", 0.2617, 0.25, 0.0950, 1.2), ("Cl1", "Cl", 0.8587, 0.25, 0.0745, 1.5),
    ("Cl2", "Cl", 0.4757, 0.25, 0.8384, 1.5)]))
subprocess.run([halvex, "job.cif"], cwd=work, capture_output=True, check=True)
# Job 2 (the X-ray pattern calculated), Rpa -1 (the CIF files), More 1 with Jdi 3 and the distance lines
path = os.path.join(work, "job.pcr")
text = open(path).read()
open(path, "w").write(edit_control_file(text, job="2", rpa="-1", phase_lines=[
    "!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains",
    "   0   3   0   0   0   0  1.0000  0.0000  0.0000  0.0000    0      0      0      0",
    "!", "! Max_dst(dist) (angles)  Bond-Valence Calc.", "      %.4f      2.0000        BVS" % DMAX,
    "!  N_cations   N_anions     Tolerance(%) / Name or cations/ and Anions",
    "       1           1                0.00", "PB+2", "CL-1"]))
r = subprocess.run([crvk, "job"], cwd=work, capture_output=True, text=True)
failures = []
if r.returncode != 0:
    print("crvk failed:", r.stdout[-500:], r.stderr[-500:])
    sys.exit(1)


def bond_rows(block):
    t = block.find(["_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance",
                    "_geom_bond_site_symmetry_2"])
    return [(r[0], r[1], float(re.sub(r"\(.*\)", "", r[2])), r[3]) for r in t]


try:
    dis = gemmi.cif.read(os.path.join(work, "job_1_dis.cif"))
    dis_rows = bond_rows(dis.sole_block())
except Exception as e:
    print("job_1_dis.cif: gemmi:", e)
    sys.exit(1)
try:
    small = gemmi.read_small_structure(os.path.join(work, "job.cif"))
except Exception as e:
    print("job.cif: gemmi's read_small_structure:", e)
    sys.exit(1)
cif_rows = bond_rows(gemmi.cif.read(os.path.join(work, "job.cif")).sole_block())
with warnings.catch_warnings(record=True) as said:
    warnings.simplefilter("always")
    formula = CifParser(os.path.join(work, "job.cif")).get_structures(primitive=False)[0].composition.reduced_formula
said = [str(w.message) for w in said if not issubclass(w.category, DeprecationWarning)]
if formula != "PbCl2" or said:
    failures.append("pymatgen: %s, warnings %s" % (formula, said[:2]))
if cif_rows != dis_rows or not dis_rows:
    failures.append("job.cif's bond rows (%d) are not job_1_dis.cif's (%d)" % (len(cif_rows), len(dis_rows)))
dis_text = open(os.path.join(work, "job_1.dis"), errors="replace").read()

# numpy from job.cif's sites and the CIF's own operators
cell = small.cell
G = np.array(cell.frac.mat.tolist())  # fractional from Cartesian
M = np.linalg.inv(G)  # Cartesian from fractional
ops = [gemmi.Op(gemmi.cif.as_string(t))
       for t in gemmi.cif.read(os.path.join(work, "job_1_dis.cif")).sole_block().find_loop("_symmetry_equiv_pos_as_xyz")]
sites = {s.label: np.array(s.fract.tolist()) for s in small.sites}


def image(x, op, t):
    return np.array(op.apply_to_xyz(list(x))) + t


bad_code = 0
for a, b, d, code in dis_rows:
    n, klm = code.split("_")
    y = image(sites[b], ops[int(n) - 1], np.array([int(c) - 5 for c in klm]))
    if abs(np.linalg.norm(M @ (y - sites[a])) - d) > 0.0015:
        bad_code += 1
if bad_code:
    failures.append("%d rows whose symmetry code gives another distance" % bad_code)
want = collections.defaultdict(list)
for a, xa in sites.items():
    for b, xb in sites.items():
        seen = set()
        for op in ops:
            for t in np.ndindex(5, 5, 5):
                y = image(xb, op, np.array(t) - 2)
                key = tuple(np.round(y, 4))
                if key in seen:
                    continue
                seen.add(key)
                d = np.linalg.norm(M @ (y - xa))
                if 0.001 < d <= DMAX:
                    want[(a, b)].append(d)
got = collections.defaultdict(list)
for a, b, d, _ in dis_rows:
    got[(a, b)].append(d)
for k in set(want) | set(got):
    w, g = sorted(want[k]), sorted(got[k])
    if len(w) != len(g) or np.abs(np.array(w) - np.array(g)).max() > 0.0015:
        failures.append("%s-%s: numpy %s, the CIF %s" % (k + (np.round(w, 3), g)))
# each row is a line of the .dis listing
missing = [r for r in dis_rows
           if not re.search(r"\(\s*%s\s*\)-\(\s*%s\s*\):\s*%.5f" % (r[0], r[1], r[2]), dis_text)]
if missing:
    failures.append("%d rows not in job_1.dis (%s)" % (len(missing), missing[:2]))
# kovalent on crvk's TSL file
r = subprocess.run([kovalent, "job_1"], cwd=work, capture_output=True, text=True, stdin=subprocess.DEVNULL)
bvs_text = open(os.path.join(work, "job_1.bvs"), errors="replace").read() if r.returncode == 0 else ""
pb = bvs_text.split("coordination of atom: Pb1", 1)[-1]
got_sum = float(re.search(r"Sums:\s+([0-9.]+)", pb).group(1)) if "Sums:" in pb else float("nan")
want_sum = sum(np.exp((2.53 - d) / 0.37) for k, ds in want.items() if k[0] == "Pb1" for d in ds)
if r.returncode != 0 or not abs(got_sum - want_sum) < 0.002:
    failures.append("kovalent on job_1.tsl: status %d, Pb1's sum %s, numpy %.3f" % (r.returncode, got_sum, want_sum))
print("kovalent on crvk's job_1.tsl: Pb1's bond-valence sum %.3f, numpy %.3f" % (got_sum, want_sum))
print("job_1_dis.cif and job.cif: %d bond rows, gemmi reads both, pymatgen %s without warnings; against numpy's"
      " neighbours up to %.1f A: %s" % (len(dis_rows), formula, DMAX, "WRONG" if failures else "the same"))
for f in failures:
    print("   ", f)
sys.exit(1 if failures else 0)
