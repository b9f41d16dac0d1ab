#!/usr/bin/python3
"""Files one program writes and another reads: background curves and crvk's integrated intensities.

    check_list_chains.py BIN SOURCE

1. lamellor's powder pattern (title, range line, counts) as crvk's background file (Nba 1), and the same
   curve written one value a line as the format page allows, on X,Y,sigma data (Ins 10): the first
   cycle's chi2 equals numpy's sum of ((y - (a L + b)) / sigma)^2 / (N - P), L lamellor's counts, a and b
   the job's Nba 1 coefficients, P the one parameter refined (the phase's scale is 1e-10: the curve is the
   whole calculated pattern).
2. crvk's simulation of single-crystal intensities (Cry 4) read by scalora as HKL_T 3: every reflection of
   scalora's .int equals the one of crvk's .int (numpy, to the printed decimals) and none is lost.
"""
import os, re, shutil, subprocess, sys, tempfile
import numpy as np

BIN, SRC = sys.argv[1], sys.argv[2]
from checks import check, failures


def run(w, *a):
    env = dict(os.environ, CORVALIN=os.path.normpath(os.path.join(BIN, "..", "corvalin")), HOME=w)
    return subprocess.run([os.path.join(BIN, a[0])] + list(a[1:]), cwd=w, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")


CIF = """data_nacl
_symmetry_space_group_name_H-M 'F m -3 m'
_cell_length_a 5.6402
_cell_length_b 5.6402
_cell_length_c 5.6402
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_U_iso_or_equiv
Na1 Na 0 0 0 0.012
Cl1 Cl 0.5 0.5 0.5 0.010
"""
A, B = 1.3, 7.0  # Nba 1: Back = a * BackRead + b


def background_chain(w):
    lamr = open(os.path.join(SRC, "stacking/program/tests/data/powder_recursive.lamr")).read()
    lamr = re.sub(r"^Powder .*$", "Powder 12 48 0.04 Bckg_Level 30 ScaleF 0.8", lamr, flags=re.M)
    open(os.path.join(w, "stack.lamr"), "w").write(lamr)
    r = run(w, "lamellor", "stack.lamr")
    check(r.returncode == 0, "lamellor writes its pattern (exit %d)" % r.returncode)
    lines = open(os.path.join(w, "stack.dat")).read().split("\n")
    t0, step, t1 = (float(v) for v in lines[1].split()[:3])
    L = np.array([float(v) for l in lines[2:] for v in l.split()])
    x = t0 + step * np.arange(len(L))
    check(len(L) == round((t1 - t0) / step) + 1, "lamellor's range line gives its %d counts" % len(L))
    # X,Y,sigma data of another curve: the background file and a = 1.3, b = 7 must not fit it exactly.
    rng = np.random.default_rng(11)
    y = np.round(0.8 * L + 25.0 + 0.05 * (x - 30.0) ** 2 + rng.normal(0.0, 3.0, len(L)), 3)
    s = np.round(np.sqrt(np.maximum(np.abs(y), 1.0)), 4)
    with open(os.path.join(w, "nacl.dat"), "w") as f:
        f.write("XYDATA\nNaCl on a stacking background\nX,Y,sigma\n!\n!\n!\n")
        for v in zip(x, y, s):
            f.write("%10.4f %12.3f %10.4f\n" % v)
    open(os.path.join(w, "nacl.cif"), "w").write(CIF)
    run(w, "halvex", "nacl.cif")
    pcr = open(os.path.join(w, "nacl.pcr")).read().split("\n")
    out, i = [], 0
    while i < len(pcr):
        l = pcr[i]
        if l.startswith("!Job Npr Nph"):
            out += [l, "   0   7   1   1   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0"]; i += 2; continue
        if l.startswith("! Excluded regions"):
            i += 3; continue
        if "!Number of refined parameters" in l:
            out.append("       1    !Number of refined parameters"); i += 1; continue
        if l.startswith("!   Background coefficients"):
            out += ["!   Background: a b c d", "  %.5f  %.5f  0.00000  0.00000" % (A, B), "     11.00  0.00  0.00  0.00"]
            i += 9; continue
        if l.startswith("!  Scale") and "Shape1" in l:
            out += [l, " 0.10000E-09   0.00000   0.00000   0.00000   0.00000   0.00000       0"]; i += 2; continue
        out.append(l); i += 1
    text = "\n".join(out)
    expected = float(np.sum(((y - (A * L + B)) / s) ** 2) / (len(L) - 1))
    # lamellor's own file, and the curve one value a line (the page's layout for equal steps)
    with open(os.path.join(w, "curve.txt"), "w") as f:
        f.write("the stacking curve, one value a point\n" + "".join("%.3f\n" % v for v in L))
    for job, bac in (("lam", "stack.dat"), ("one", "curve.txt")):
        open(os.path.join(w, job + ".pcr"), "w").write(text)
        shutil.copy(os.path.join(w, bac), os.path.join(w, job + ".bac"))
        r = run(w, "crvk", job, "nacl.dat")
        lst = open(os.path.join(w, job + ".out"), errors="replace").read() if os.path.exists(os.path.join(w, job + ".out")) else ""
        m = re.search(r"R-Factors:\s+\S+\s+\S+\s+Chi2:\s+(\S+)", lst)
        chi2 = float(m.group(1)) if m else float("nan")
        check(r.returncode == 0 and abs(chi2 - expected) <= 2e-3 * expected + 0.01,
              "%s.bac (Nba 1) on X,Y,sigma data: first-cycle chi2 %g, numpy %.4g (exit %d)" % (job, chi2, expected, r.returncode))


SIM = """Orthorhombic neutron single crystal for scalora
NPATT      1       1
W_PAT   1.000
!Nph Dum Ias Nre Cry Opt Aut
   1   0   0   0   4   0   0
!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int
   3   0   0   0   0   0   0   0   0   0   0   0   0   1
!
!File names of data(patterns) files
sim.int
!
!Mat Pcr NLI Rpa Sym Sho
   0   0   0   0   0   0
!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana
   0   0   1   0   4   0   0   0   0   0   0
!
!NCY  Eps  R_at  R_an  R_pr  R_gl
  1  0.05  1.00  1.00  1.00  1.00
!
!
       0    !Number of refined parameters
!-------------------------------------------------------------------------------
MnSiO test
!
!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More
   3   0   0   0   0   0   0        100.0000   0   0
!Contributions (0/1) of this phase to the  1 patterns
 1
!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1
   4   7    3      0      0
! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1
  0.000  0.000  1.000  1.000  1.000  0.000  0.000
!
!
P n m a                  <--Space group symbol
!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes
Mn1    MN      0.13100  0.25000  0.41200  0.50000   0.50000   0   0   0    0
                  0.00     0.00     0.00     0.00      0.00
Si1    SI      0.37400  0.25000  0.07800  0.40000   0.50000   0   0   0    0
                  0.00     0.00     0.00     0.00      0.00
O1     O       0.16300  0.04100  0.72200  0.70000   1.00000   0   0   0    0
                  0.00     0.00     0.00     0.00      0.00
!  Scale Factors
!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact
   20.00       0.000       0.000       0.000       0.000       0.000         1
        0.00        0.00        0.00        0.00        0.00        0.00
!  Extinction Parameters
! Ext1       Ext2       Ext3       Ext4       Ext5       Ext6       Ext7   Ext-Model
  0.000      0.000      0.000      0.000      0.000      0.000      0.000       1
       0.00       0.00       0.00       0.00       0.00       0.00       0.00
!     a          b         c        alpha      beta       gamma      #Cell Info
   7.290000   4.930000   5.710000  90.000000  90.000000  90.000000
    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000
! x-Lambda/2  +          Not yet used parameters
     0.00000     0.00000     0.00000     0.00000     0.00000
        0.00        0.00        0.00        0.00        0.00
! Parameters for Single X-tal calculations
! Lambda   itypd    ipow    Polarp    Polarm  UB_mat
  0.8100       0       0   0.00000   0.00000    0
!  2Th1/TOF1    2Th2/TOF2  Pattern to plot
       2.000      70.000       1
"""


def int_rows(path, fmt_line=2):
    rows = {}
    lines = open(path).read().split("\n")
    for l in lines[fmt_line:]:
        if not l.strip() or l.lstrip()[0] in "!#":
            continue
        p = l.split()
        try:
            h = tuple(int(v) for v in p[:3])
            rows[h] = (float(p[3]), float(p[4]))
        except (ValueError, IndexError):
            continue
    return rows


def scalora_chain(w):
    open(os.path.join(w, "sim.pcr"), "w").write(SIM)
    r = run(w, "crvk", "sim")
    check(r.returncode == 0, "crvk simulates sim.int (exit %d)" % r.returncode)
    head = open(os.path.join(w, "sim.int")).read().split("\n")
    check(head[2].startswith("!"), "crvk's .int has its comment line in line 3: %r" % head[2][:30])
    cases = [("sim", "SPGR P n m a\nCELL 7.29 4.93 5.71 90 90 90\n", "sim.int")]
    nuc = os.path.join(SRC, "examples/magnetic/nucmag_sx.pcr")
    shutil.copy(nuc, w)
    if run(w, "crvk", "nucmag_sx").returncode == 0:
        cell = re.search(r"#Cell Info\s*\n\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)", open(nuc).read())
        cases.append(("nucmag_sx", "SPGR P 1\nCELL %s\n" % " ".join(cell.groups()), "nucmag_sx.int"))
    for name, keys, file in cases:
        want = int_rows(os.path.join(w, file), 3)
        open(os.path.join(w, "m_" + name + ".scl"), "w").write(
            "crvk int back\nINPUT %s\nOUTPUT o_%s\n%sWAVE 1.0\nHKL_T 3\n" % (file, name, keys))
        r = run(w, "scalora", "m_" + name)
        out = os.path.join(w, "o_%s.int" % name)
        got = int_rows(out, 3) if os.path.exists(out) else {}
        keys_w = sorted(want)
        same = len(got) == len(want) and all(h in got for h in keys_w)
        if same:
            a = np.array([want[h] for h in keys_w]); b = np.array([got[h] for h in keys_w])
            same = bool(np.allclose(a, b, rtol=0, atol=6e-5 + 1e-7 * np.abs(a).max()))
        check(r.returncode == 0 and same and len(want) > 10,
              "scalora HKL_T 3 on crvk's %s: %d of %d reflections, I and sigma as crvk wrote them (exit %d)"
              % (file, len(got), len(want), r.returncode))


w = tempfile.mkdtemp(prefix="list_chains_")
try:
    os.mkdir(os.path.join(w, "bac")); os.mkdir(os.path.join(w, "int"))
    background_chain(os.path.join(w, "bac"))
    scalora_chain(os.path.join(w, "int"))
finally:
    shutil.rmtree(w, ignore_errors=True)
sys.exit(1 if failures else 0)
