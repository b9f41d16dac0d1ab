#!/usr/bin/python3
"""Synthetic constant-wavelength powder patterns from known structures, for the convergence tests of
crvk, with matching control files that start from perturbed values.

Structure factors come from python3-cctbx (direct summation; the International Tables four-Gaussian
coefficients of cctbx's it1992 table, which the library's X-ray table holds too; f' and f'' at Cu
K-alpha1 and the neutron scattering lengths as the library's tables give them). The profile is computed
here in numpy with the engine's conventions: the Thompson-Cox-Hastings pseudo-Voigt with
HG^2 = (U tan(th) + V) tan(th) + W and HL = X tan(th) + Y / cos(th), a peak cut at Wdt FWHMs, the
position 2th + Zero, the intensity Scale * multiplicity * LP * F^2 (times the K-alpha2 ratio for the
second wavelength), LP = (1 + Cthm cos^2 2th) / (2 sin^2 th cos th) for X-rays and without the
polarisation term for neutrons, and a background that is a polynomial in t = 2th / Bkpos - 1 or a
linear interpolation between points. Counts are Poisson deviates of the calculated pattern (fixed
seeds); sigma is the square root of the calculated pattern, the true standard deviation, since
sqrt(counts) would bias a weighted fit of low backgrounds by about one count.

Writes into the folder given (default refine/console/tests/data/synthetic): for each case its data
files, its control file and truth.txt (case, parameter number, name, true value, start value).

    /usr/bin/python3 tools/synthetic_patterns.py [folder]
    /usr/bin/python3 tools/synthetic_patterns.py --mods2 [folder]   (the ModS 2 shift case alone,
                                                   default refine/console/tests/data/mods2)

The same model, with the start values of examples/pbso4/pbso4.pcr, gave the scale that file starts
from (`--pbso4-scale` prints it).
"""
import math
import os
import sys

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.eltbx import xray_scattering

# f', f'' at Cu K-alpha1 (the library's anomalous table, column of Cu) and neutron scattering lengths
# in 10^-12 cm (the library's element table, Sears 1992).
ANOMALOUS_CU = {"Pb": (-4.818, 8.502), "S": (0.319, 0.557), "O": (0.047, 0.032), "Ti": (0.189, 1.807)}
NEUTRON_B = {"Pb": 0.9405, "S": 0.2847, "O": 0.5803, "Ti": -0.3438}

EIGHT_PI2 = 8.0 * math.pi ** 2


def tch(hg, hl):
    s = (hg ** 5 + 2.69269 * hg ** 4 * hl + 2.42843 * hg ** 3 * hl ** 2 + 4.47163 * hg ** 2 * hl ** 3 +
         0.07842 * hg * hl ** 4 + hl ** 5)
    h = s ** 0.2
    q = hl / h
    eta = np.maximum(1.0e-6, ((0.11116 * q - 0.47719) * q + 1.36603) * q)
    return h, eta


def pseudo_voigt(delta, h, eta):
    q = (delta / h) ** 2
    g = 2.0 * math.sqrt(math.log(2.0) / math.pi) * np.exp(-4.0 * math.log(2.0) * q)
    lor = (2.0 / math.pi) / (1.0 + 4.0 * q)
    return ((1.0 - eta) * g + eta * lor) / h


class Phase:
    """A crystal structure: cell, space group and atoms (label, element, x, y, z, B in A^2)."""

    def __init__(self, name, cell, group, atoms):
        self.name, self.cell, self.group, self.atoms = name, cell, group, atoms

    def structure(self, radiation):
        cs = crystal.symmetry(unit_cell=self.cell, space_group_symbol=self.group)
        sc = []
        for label, el, x, y, z, b in self.atoms:
            s = xray.scatterer(label=label, site=(x, y, z), u=b / EIGHT_PI2, scattering_type=el)
            if radiation == "xray":
                s.fp, s.fdp = ANOMALOUS_CU[el]
            sc.append(s)
        xs = xray.structure(crystal_symmetry=cs, scatterers=xray.flex.xray_scatterer(sc))
        if radiation == "xray":
            xs.scattering_type_registry(table="it1992")
        else:
            xs.scattering_type_registry(custom_dict={
                el: xray_scattering.gaussian(NEUTRON_B[el]) for el in {a[1] for a in self.atoms}})
        return xs

    def reflections(self, radiation, d_min):
        """(d, multiplicity, F^2) of the allowed reflections with d >= d_min."""
        xs = self.structure(radiation)
        ms = miller.build_set(xs.crystal_symmetry(), anomalous_flag=False, d_min=d_min)
        ms = ms.remove_systematic_absences()
        f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
        return (np.array(ms.d_spacings().data()), np.array(ms.multiplicities().data(), dtype=float),
                np.array(f.as_intensity_array().data()))


class Pattern:
    """One constant-wavelength pattern of one phase and its instrument."""

    def __init__(self, phase, radiation, lambdas, ratio, cthm, x, scale, zero, uvwxy, wdt, background):
        self.phase, self.radiation, self.lambdas, self.ratio, self.cthm = phase, radiation, lambdas, ratio, cthm
        self.x, self.scale, self.zero, self.uvwxy, self.wdt, self.background = x, scale, zero, uvwxy, wdt, background

    def bragg(self, phase=None, scale=None):
        phase = phase or self.phase
        scale = self.scale if scale is None else scale
        u, v, w, xl, yl = self.uvwxy
        y = np.zeros_like(self.x)
        xmax = self.x[-1] + 2.0
        for k, lam in enumerate(self.lambdas[:2 if self.ratio > 0 else 1]):
            d_min = lam / (2.0 * math.sin(math.radians(min(xmax, 179.0) / 2.0)))
            d, mult, f2 = phase.reflections(self.radiation, d_min)
            st = lam / (2.0 * d)
            keep = st < 1.0
            d, mult, f2, st = d[keep], mult[keep], f2[keep], st[keep]
            th = np.arcsin(st)
            t, c = np.tan(th), np.cos(th)
            lp = 1.0 / (2.0 * st ** 2 * c)
            if self.radiation == "xray":
                lp *= 1.0 + self.cthm * np.cos(2.0 * th) ** 2
            # Negative widths are held at 1e-10, as the engine holds them.
            hg = np.sqrt(np.maximum((u * t + v) * t + w, 1.0e-20))
            hl = np.maximum(xl * t + yl / c, 1.0e-10)
            h, eta = tch(hg, hl)
            pos = np.degrees(2.0 * th) + self.zero
            inten = scale * mult * lp * f2 * (1.0 if k == 0 else self.ratio)
            for p, hh, ee, a in zip(pos, h, eta, inten):
                m = np.abs(self.x - p) <= self.wdt * hh
                y[m] += a * pseudo_voigt(self.x[m] - p, hh, ee)
        return y

    def background_values(self):
        kind, b = self.background
        if kind == "poly":
            bkpos, coef = b
            t = np.maximum(0.1, self.x) / bkpos - 1.0
            return sum(c * t ** n for n, c in enumerate(coef))
        pos, heights = b
        return np.interp(self.x, pos, heights)

    def calculated(self):
        return self.bragg() + self.background_values()


def poisson_counts(ycalc, seed):
    rng = np.random.default_rng(seed)
    return np.maximum(rng.poisson(ycalc).astype(float), 1.0)


def write_dat(path, title, x, y, ycalc):
    with open(path, "w") as f:
        f.write("XYDATA\n")
        f.write(f"{title}\n")
        f.write("Synthetic pattern of tools/synthetic_patterns.py (Poisson counts)\n")
        f.write("2theta, counts, sqrt(true intensity)\n!\n!\n")
        for a, b, c in zip(x, y, ycalc):
            f.write(f"{a:10.3f} {b:10.1f} {math.sqrt(c):12.6f}\n")


# ---------------------------------------------------------------------------------------------
# The structures (truth) and the cases.

RUTILE = Phase("TiO2 rutile", (4.5937, 4.5937, 2.9587, 90, 90, 90), "P 42/m n m",
               [("Ti", "Ti", 0.0, 0.0, 0.0, 0.42), ("O", "O", 0.3048, 0.3048, 0.0, 0.62)])
# PbSO4 with the reference refinement's coordinates and B = 8 pi^2 Uiso (examples/pbso4/README.md).
PBSO4 = Phase("PbSO4 anglesite", (8.47949, 5.39801, 6.95933, 90, 90, 90), "P n m a",
              [("Pb", "Pb", 0.18782, 0.25, 0.16745, 1.92), ("S", "S", 0.0628, 0.25, 0.6839, 1.34),
               ("O1", "O", -0.0876, 0.25, 0.5929, 1.26), ("O2", "O", 0.1845, 0.25, 0.5393, 1.89),
               ("O3", "O", 0.0770, 0.0253, 0.8133, 1.26)])

CU = (1.540560, 1.544390)


def fmt_codes(*codes):
    return "".join(f"{c:9.2f}" for c in codes)


def atom_lines(atoms, occ, codes, start_shift):
    """Atom lines of a control file: start coordinates shifted by start_shift[label] (dx, dy, dz, dB)."""
    out = []
    for (label, el, x, y, z, b), o, cd in zip(atoms, occ, codes):
        dx, dy, dz, db = start_shift.get(label, (0, 0, 0, 0))
        out.append(f"{label:<6} {el.upper():<4} {x + dx:9.5f}{y + dy:9.5f}{z + dz:9.5f}{b + db:9.5f}"
                   f"{o:10.5f}   0   0   0    0")
        out.append("              " + fmt_codes(*cd, 0.0))
    return "\n".join(out)


def profile_block(scale, scale_code, uvwxy, uvwxy_codes, cell, cell_codes):
    u, v, w, x, y = uvwxy
    return f"""!-------> Profile Parameters for Pattern #  {{pat}}
!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model
 {scale:11.5E}   0.00000   0.00000   0.00000   0.00000   0.00000       0
   {scale_code:9.5f}    0.000     0.000     0.000     0.000     0.000
!       U         V          W           X          Y        GauSiz   LorSiz Size-Model
 {u:10.6f} {v:10.6f} {w:10.6f} {x:10.6f} {y:10.6f}   0.000000   0.000000    0
 {uvwxy_codes[0]:10.3f} {uvwxy_codes[1]:10.3f} {uvwxy_codes[2]:10.3f} {uvwxy_codes[3]:10.3f} {uvwxy_codes[4]:10.3f}      0.000      0.000
!     a          b         c        alpha      beta       gamma      #Cell Info
 {cell[0]:10.6f} {cell[1]:10.6f} {cell[2]:10.6f} {cell[3]:10.6f} {cell[4]:10.6f} {cell[5]:10.6f}
 {cell_codes[0]:10.5f} {cell_codes[1]:10.5f} {cell_codes[2]:10.5f}    0.00000    0.00000    0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L
  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000
     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00"""


def phase_head(name, nat, jbt, npr_list, group):
    contrib = " ".join("1" for _ in npr_list)
    s = f"""!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
{name}
!
!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More
 {nat:3d}   0   0 {jbt:3d}   0   0   0          0.0000   0   0
!Contributions (0/1) of this phase to the {len(npr_list):2d} patterns
 {contrib}
"""
    for k, npr in enumerate(npr_list, 1):
        s += f"""!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  {k}
   0 {npr:3d}    0      0      0
! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  {k}
  0.000  0.000  1.000  1.000  0.000  0.000  0.000
"""
    s += f"{group:<25}<--Space group symbol\n"
    return s


def pattern_line(lam, ratio, bkpos, wdt, cthm, k):
    return (f"! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# {k}\n"
            f" {lam[0]:8.6f} {lam[1]:8.6f} {ratio:8.5f} {bkpos:8.3f} {wdt:7.4f} {cthm:7.4f}  0.0000    0.00"
            f"    0.0000  0.0000\n!\n")


def zero_line(zero, code, lam, k):
    return (f"!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# {k}\n"
            f" {zero:8.5f} {code:6.1f}  0.00000    0.0  0.00000    0.0 {lam:8.6f}    0.00   0\n")


def poly_block(coef, codes, k):
    vals = "".join(f"{c:12.3f}" for c in coef)
    cds = "".join(f"{c:12.2f}" for c in codes)
    return (f"!   Background coefficients/codes  for Pattern# {k}  (Polynomial of 6th degree)\n{vals}\n{cds}\n")


def header(title, npatt, jobs):
    flags = " ".join("1" for _ in range(npatt))
    weights = "".join(f"{1.0 / npatt:6.3f}" for _ in range(npatt))
    s = f"""{title}
NPATT {npatt:5d}       {flags} <- Flags for patterns (1:refined, 0: excluded)
W_PAT  {weights}
!Nph Dum Ias Nre Cry Opt Aut
   1   0   0   0   0   0   0
!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int
"""
    for k, (job, nba, nex) in enumerate(jobs, 1):
        s += f" {job:3d}   7 {nba:3d} {nex:3d}   0   0   0   0   0   0   0   0   0   0  !-> Patt#: {k}\n"
    return s


def files_block(names):
    s = "!\n!File names of data(patterns) files\n" + "".join(f"{n}\n" for n in names)
    s += "!\n!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   0   0\n!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n"
    for k in range(1, len(names) + 1):
        s += f"   0   0   1   0   4   0   1  10   0   0   0  !-> Patt#: {k}\n"
    return s


def range_lines(pats, ncy):
    s = f"!NCY  Eps  R_at  R_an  R_pr  R_gl\n {ncy:2d}  0.10  1.00  1.00  1.00  1.00\n"
    for k, p in enumerate(pats, 1):
        step = p.x[1] - p.x[0]
        s += (f"!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: {k}\n"
              f"{p.x[0]:11.4f}{step:11.6f}{p.x[-1]:11.4f}   0.000   0.000\n")
    return s + "!\n"


def points_block(pos, heights, first_code, k):
    s = f"!2Theta/TOF/E(Kev)   Background  for Pattern#  {k}\n"
    for j, (p, h) in enumerate(zip(pos, heights)):
        s += f"{p:14.4f}{h:15.4f}{(first_code + j) * 10 + 1:14.2f}\n"
    return s + "!\n"


class Truth:
    def __init__(self):
        self.rows = []

    def add(self, case, num, name, true, start):
        self.rows.append((case, num, name, true, start))

    def write(self, path):
        with open(path, "w") as f:
            f.write("# Truth of the synthetic cases (tools/synthetic_patterns.py): case, parameter number of\n")
            f.write("# its control file, name, true value, start value. Structures: rutile as usually\n")
            f.write("# refined; PbSO4 with the reference refinement quoted in examples/pbso4/README.md.\n")
            for r in self.rows:
                f.write(f"{r[0]:<8} {r[1]:3d} {r[2]:<10} {r[3]:14.7g} {r[4]:14.7g}\n")


def nice(v):
    e = math.floor(math.log10(abs(v)))
    return round(v / 10 ** e, 2) * 10 ** e


def scaled(pattern, peak):
    """The pattern with a round scale that puts the strongest point near peak counts."""
    pattern.scale = 1.0
    pattern.scale = nice(peak / pattern.bragg().max())
    return pattern


def rutile_head(what, p, start, nparams, zero_code, first_bk_code, wdt=20.0, excluded=()):
    """The control file of the rutile data up to the phase: one X-ray pattern, a cubic background,
    peaks wdt FWHM wide and the excluded regions (low, high)."""
    pcr = header(f"Synthetic rutile, Cu Ka1/Ka2 X-ray pattern: {what}", 1, [(0, 0, len(excluded))])
    pcr += files_block(["xray_rutile"])
    pcr += pattern_line(CU, 0.5, 60.0, wdt, 0.8, 1) + range_lines([p], 15)
    if excluded:
        pcr = pcr[:-2] + "! Excluded regions (LowT  HighT) for Pattern#  1\n"
        pcr += "".join(f"{lo:12.2f}{hi:12.2f}\n" for lo, hi in excluded) + "!\n"
    pcr += f"{nparams:8d}    !Number of refined parameters\n!\n"
    pcr += zero_line(start["zero"], zero_code, CU[0], 1)
    codes = [first_bk_code + 10.0 * j for j in range(4)] + [0.0, 0.0]
    return pcr + poly_block(start["bk"] + [0.0, 0.0], codes, 1)


def case_xray(out, truth):
    x = np.round(np.arange(15.0, 120.0 + 1e-9, 0.025), 4)
    bk = ("poly", (60.0, [180.0, -60.0, 40.0, 0.0, 0.0, 0.0]))
    p = scaled(Pattern(RUTILE, "xray", CU, 0.5, 0.8, x, 1.0, -0.03, (0.010, -0.006, 0.004, 0.020, 0.010),
                       20.0, bk), 20000.0)
    yc = p.calculated()
    y = poisson_counts(yc, 2401)
    write_dat(os.path.join(out, "xray_rutile.dat"), "TiO2 rutile, synthetic Cu Ka1/Ka2 X-ray pattern", x, y, yc)
    start = dict(scale=p.scale * 1.15, zero=0.0, uvwxy=(0.0105, -0.0063, 0.0042, 0.016, 0.008),
                 cell=(4.5925, 4.5925, 2.9595), ox=0.300, bti=0.8, bo=1.0, bk=[160.0, -40.0, 0.0, 0.0])
    names = ["Scale", "Zero", "a", "c", "U", "V", "W", "X", "Y", "x_O", "B_Ti", "B_O",
             "Bck_0", "Bck_1", "Bck_2", "Bck_3"]
    true = [p.scale, p.zero, 4.5937, 2.9587, *p.uvwxy, 0.3048, 0.42, 0.62, 180.0, -60.0, 40.0, 0.0]
    st = [start["scale"], start["zero"], start["cell"][0], start["cell"][2], *start["uvwxy"], start["ox"],
          start["bti"], start["bo"], *start["bk"]]
    for n, (nm, tv, sv) in enumerate(zip(names, true, st), 1):
        truth.add("xray", n, nm, tv, sv)
    pcr = rutile_head("Rietveld refinement from perturbed values", p, start, len(names), 21.0, 131.0)
    pcr += phase_head("TiO2 rutile", 2, 0, [7], "P 42/m n m")
    pcr += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    pcr += atom_lines([("Ti", "Ti", 0.0, 0.0, 0.0, start["bti"]), ("O", "O", start["ox"], start["ox"], 0.0,
                                                                    start["bo"])],
                      [0.125, 0.25], [(0.0, 0.0, 0.0, 111.0), (101.0, 101.0, 0.0, 121.0)], {}) + "\n"
    pcr += profile_block(start["scale"], 11.0, start["uvwxy"], (51.0, 61.0, 71.0, 81.0, 91.0),
                         (*start["cell"][:2], start["cell"][2], 90.0, 90.0, 90.0),
                         (31.0, 31.0, 41.0)).replace("{pat}", "1")
    pcr += f"\n!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n{x[0]:12.3f}{x[-1]:12.3f}       1\n"
    open(os.path.join(out, "xray_rutile.pcr"), "w").write(pcr)

    # Profile matching of the same data: cell, zero and widths with intensities taken from the pattern.
    lb = ["Zero", "a", "c", "U", "V", "W", "X", "Y", "Bck_0", "Bck_1", "Bck_2", "Bck_3"]
    ltrue = [p.zero, 4.5937, 2.9587, *p.uvwxy, 180.0, -60.0, 40.0, 0.0]
    lst = [start["zero"], start["cell"][0], start["cell"][2], *start["uvwxy"], *start["bk"]]
    for n, (nm, tv, sv) in enumerate(zip(lb, ltrue, lst), 1):
        truth.add("lebail", n, nm, tv, sv)
    # Intensities taken from the pattern also take whatever the background misses under a peak's range:
    # 8 FWHM instead of 20 keeps a start background 10-20 % off from feeding the tails. Reflections past
    # the range end are not generated for profile matching, so the last Ka1 peak (119.85 degrees, its
    # Ka2 twin and the next peaks beyond 120) is left out.
    pcr = rutile_head("profile matching with constant scale", p, start, len(lb), 11.0, 91.0, 8.0,
                      [(118.6, 120.0)])
    pcr += phase_head("TiO2 rutile", 0, 2, [7], "P 42/m n m")
    pcr += profile_block(1.0, 0.0, start["uvwxy"], (41.0, 51.0, 61.0, 71.0, 81.0),
                         (*start["cell"][:2], start["cell"][2], 90.0, 90.0, 90.0),
                         (21.0, 21.0, 31.0)).replace("{pat}", "1")
    pcr += f"\n!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n{x[0]:12.3f}{x[-1]:12.3f}       1\n"
    open(os.path.join(out, "lebail_rutile.pcr"), "w").write(pcr)


PBSO4_OCC = [0.5, 0.5, 0.5, 0.5, 1.0]
PBSO4_START = {"Pb": (0.004, 0, -0.004, 0.6), "S": (-0.006, 0, 0.005, 0.5), "O1": (0.008, 0, 0.007, 0.4),
               "O2": (-0.007, 0, -0.008, 0.5), "O3": (0.006, -0.006, 0.006, 0.4)}
PBSO4_FREE = [("Pb", "x"), ("Pb", "z"), ("S", "x"), ("S", "z"), ("O1", "x"), ("O1", "z"), ("O2", "x"),
              ("O2", "z"), ("O3", "x"), ("O3", "y"), ("O3", "z")]


def pbso4_atoms(first):
    """Atom lines with codes numbered from first (coordinates, then B), and the truth rows."""
    codes, rows, n = [], [], first
    for label, el, x, y, z, b in PBSO4.atoms:
        c = []
        for axis, v in zip("xyz", (x, y, z)):
            if (label, axis) in PBSO4_FREE:
                c.append(n * 10 + 1.0)
                rows.append((n, f"{axis}_{label}", v, v + PBSO4_START[label]["xyz".index(axis)]))
                n += 1
            else:
                c.append(0.0)
        codes.append(c)
    for k, (label, el, x, y, z, b) in enumerate(PBSO4.atoms):
        codes[k].append(n * 10 + 1.0)
        rows.append((n, f"B_{label}", b, b + PBSO4_START[label][3]))
        n += 1
    text = atom_lines(PBSO4.atoms, PBSO4_OCC, codes, PBSO4_START)
    return text, rows, n


def neutron_pattern():
    x = np.round(np.arange(10.0, 150.0 + 1e-9, 0.05), 4)
    pos = [10.0, 30.0, 50.0, 70.0, 90.0, 110.0, 130.0, 150.0]
    heights = [420.0, 380.0, 350.0, 340.0, 345.0, 360.0, 390.0, 430.0]
    p = scaled(Pattern(PBSO4, "neutron", (1.9090, 1.9090), 0.0, 0.0, x, 1.0, 0.05,
                       (0.180, -0.330, 0.230, 0.020, 0.040), 20.0, ("points", (pos, heights))), 8000.0)
    return p, pos, heights


def case_neutron(out, truth):
    p, pos, heights = neutron_pattern()
    yc = p.calculated()
    y = poisson_counts(yc, 2402)
    write_dat(os.path.join(out, "neutron_pbso4.dat"), "PbSO4, synthetic neutron pattern, lambda 1.909 A",
              p.x, y, yc)
    # X true and started above 0: a Lorentzian term refined at its bound 0 would be repaired (set to
    # 0.0001, multiplier halved) in every cycle that noise pushes it below, and never converge.
    uvwxy0 = (0.19, -0.345, 0.24, 0.01, 0.032)
    cell0 = (8.4815, 5.3965, 6.9612)
    rows = [(1, "Scale", p.scale, p.scale * 0.85), (2, "Zero", p.zero, 0.0)]
    rows += [(3 + i, nm, t, s) for i, (nm, t, s) in enumerate(zip("abc", PBSO4.cell[:3], cell0))]
    rows += [(6 + i, nm, t, s) for i, (nm, t, s) in enumerate(zip(["U", "V", "W", "X", "Y"], p.uvwxy, uvwxy0))]
    atoms, arows, n = pbso4_atoms(11)
    rows += arows
    hs = [h * 1.1 for h in heights]
    rows += [(n + j, f"Bck_{j + 1}", h, s) for j, (h, s) in enumerate(zip(heights, hs))]
    for r in rows:
        truth.add("neutron", *r)
    pcr = header("Synthetic PbSO4 neutron pattern: Rietveld refinement from perturbed values", 1,
                 [(1, len(pos), 0)])
    pcr += files_block(["neutron_pbso4"])
    pcr += pattern_line((1.9090, 1.9090), 0.0, 80.0, 20.0, 0.0, 1) + range_lines([p], 15)
    pcr += points_block(pos, hs, n, 1)
    pcr += f"{len(rows):8d}    !Number of refined parameters\n!\n"
    pcr += zero_line(0.0, 21.0, 1.9090, 1)
    pcr += phase_head("PbSO4 anglesite", 5, 0, [7], "P n m a")
    pcr += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    pcr += atoms + "\n"
    pcr += profile_block(p.scale * 0.85, 11.0, uvwxy0, (61.0, 71.0, 81.0, 91.0, 101.0),
                         (*cell0, 90.0, 90.0, 90.0), (31.0, 41.0, 51.0)).replace("{pat}", "1")
    pcr += f"\n!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n{p.x[0]:12.3f}{p.x[-1]:12.3f}       1\n"
    open(os.path.join(out, "neutron_pbso4.pcr"), "w").write(pcr)


def case_joint(out, truth):
    """PbSO4 X-ray (new data) and neutron (the neutron case's data) refined together."""
    x = np.round(np.arange(15.0, 150.0 + 1e-9, 0.025), 4)
    bk = ("poly", (80.0, [150.0, -40.0, 30.0, 0.0, 0.0, 0.0]))
    px = scaled(Pattern(PBSO4, "xray", CU, 0.5, 0.4286, x, 1.0, -0.04,
                        (0.0060, -0.0040, 0.0040, 0.030, 0.020), 20.0, bk), 15000.0)
    yc = px.calculated()
    y = poisson_counts(yc, 2403)
    write_dat(os.path.join(out, "joint_pbso4_xray.dat"), "PbSO4, synthetic Cu Ka1/Ka2 X-ray pattern", x, y, yc)
    pn, pos, heights = neutron_pattern()
    cell0 = (8.4815, 5.3965, 6.9612)
    ux0, un0 = (0.0063, -0.0042, 0.0042, 0.024, 0.016), (0.19, -0.345, 0.24, 0.01, 0.032)
    # 1 a, 2 b, 3 c, then per pattern: scale, zero, U V W X Y; then atoms; background last.
    rows = [(1 + i, nm, t, s) for i, (nm, t, s) in enumerate(zip("abc", PBSO4.cell[:3], cell0))]
    rows += [(4, "Scale_X", px.scale, px.scale * 1.2), (5, "Zero_X", px.zero, 0.0)]
    rows += [(6 + i, nm + "_X", t, s) for i, (nm, t, s) in enumerate(zip(["U", "V", "W", "X", "Y"], px.uvwxy, ux0))]
    rows += [(11, "Scale_N", pn.scale, pn.scale * 0.85), (12, "Zero_N", pn.zero, 0.0)]
    rows += [(13 + i, nm + "_N", t, s) for i, (nm, t, s) in enumerate(zip(["U", "V", "W", "X", "Y"], pn.uvwxy, un0))]
    atoms, arows, n = pbso4_atoms(18)
    rows += arows
    bx0 = [130.0, -20.0, 0.0]
    rows += [(n + j, f"Bck_X{j}", t, s) for j, (t, s) in enumerate(zip([150.0, -40.0, 30.0], bx0))]
    nb = n + 3
    hs = [h * 1.1 for h in heights]
    rows += [(nb + j, f"Bck_N{j + 1}", h, s) for j, (h, s) in enumerate(zip(heights, hs))]
    for r in rows:
        truth.add("joint", *r)
    pcr = header("Synthetic PbSO4 X-ray and neutron patterns refined together", 2,
                 [(0, 0, 0), (1, len(pos), 0)])
    pcr += files_block(["joint_pbso4_xray", "neutron_pbso4"])
    pcr += pattern_line(CU, 0.5, 80.0, 20.0, 0.4286, 1)
    pcr += pattern_line((1.9090, 1.9090), 0.0, 80.0, 20.0, 0.0, 2)
    pcr += range_lines([px, pn], 15)
    pcr += points_block(pos, hs, nb, 2)
    pcr += f"{len(rows):8d}    !Number of refined parameters\n!\n"
    pcr += zero_line(0.0, 51.0, CU[0], 1)
    pcr += poly_block(bx0 + [0.0, 0.0, 0.0], [n * 10 + 1.0, (n + 1) * 10 + 1.0, (n + 2) * 10 + 1.0, 0, 0, 0], 1)
    pcr += "!\n" + zero_line(0.0, 121.0, 1.9090, 2)
    pcr += phase_head("PbSO4 anglesite", 5, 0, [7, 7], "P n m a")
    pcr += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    pcr += atoms + "\n"
    cell = (*cell0, 90.0, 90.0, 90.0)
    pcr += profile_block(px.scale * 1.2, 41.0, ux0, (61.0, 71.0, 81.0, 91.0, 101.0), cell,
                         (11.0, 21.0, 31.0)).replace("{pat}", "1") + "\n"
    pcr += profile_block(pn.scale * 0.85, 111.0, un0, (131.0, 141.0, 151.0, 161.0, 171.0), cell,
                         (11.0, 21.0, 31.0)).replace("{pat}", "2")
    pcr += f"\n!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n{x[0]:12.3f}{x[-1]:12.3f}       1\n"
    open(os.path.join(out, "joint_pbso4.pcr"), "w").write(pcr)


def pbso4_start_scale():
    """Least-squares scale of the start model of examples/pbso4/pbso4.pcr against the measured scan."""
    here = os.path.dirname(os.path.abspath(__file__))
    data = np.loadtxt(os.path.join(here, "..", "examples", "pbso4", "pbso4.dat"), skiprows=6)
    start = Phase("PbSO4 start", (8.48, 5.398, 6.958, 90, 90, 90), "P n m a",
                  [("Pb", "Pb", 0.1882, 0.25, 0.167, 0.78957), ("S", "S", 0.063, 0.25, 0.686, 0.78957),
                   ("O1", "O", -0.095, 0.25, 0.600, 0.78957), ("O2", "O", 0.181, 0.25, 0.543, 0.78957),
                   ("O3", "O", 0.085, 0.026, 0.806, 0.78957)])
    pos = [10.0] + [20.0 + 6 * i for i in range(23)] + [160.0]
    heights = [92, 103, 108, 113, 117, 120, 123, 126, 129, 132, 135, 138, 142, 146, 151, 157, 164, 171, 180,
               190, 202, 215, 230, 247, 272]
    p = Pattern(start, "xray", (1.5405, 1.5443), 0.5, 0.4286, data[:, 0], 1.0, 0.0,
                (0.001109, -0.001109, 0.002773, 0.010, 0.030), 12.0, ("points", (pos, heights)))
    m = (data[:, 0] >= 16.0) & (data[:, 0] <= 158.4)
    model, net, w = p.bragg()[m], data[m, 1] - p.background_values()[m], 1.0 / data[m, 2] ** 2
    return float(np.sum(w * model * net) / np.sum(w * model * model))


def mods2_coefficient(h, k, l):
    """The per-reflection shift coefficient of the ModS 2 case: -1, 0 or 1 by the indices."""
    return float((h + k + 2 * l) % 3 - 1)


def case_mods2(out):
    """Rutile, one wavelength, each peak moved by Shift1 tan(theta) c(hkl) (ModS 2) with the coefficients
    c of mods2_coefficient, listed with the indices in the reflection file mods2_rutile1.hkl (Irf 1, Sol 1).
    The control file starts from Shift1 = 0 and refines scale, zero, Shift1 and a cubic background."""
    lam, shift1, zero, uvwxy = 1.540560, 0.04, -0.02, (0.010, -0.006, 0.004, 0.020, 0.010)
    x = np.round(np.arange(20.0, 120.0 + 1e-9, 0.02), 4)
    bkpos, bk = 60.0, [150.0, -40.0, 30.0, 0.0]
    d_min = lam / (2.0 * math.sin(math.radians(122.0 / 2.0)))
    xs = RUTILE.structure("xray")
    ms = miller.build_set(xs.crystal_symmetry(), anomalous_flag=False, d_min=d_min).remove_systematic_absences()
    f2 = np.array(ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().as_intensity_array().data())
    hkl, d = list(ms.indices()), np.array(ms.d_spacings().data())
    mult = np.array(ms.multiplicities().data(), dtype=float)
    th = np.arcsin(lam / (2.0 * d))
    t, c = np.tan(th), np.cos(th)
    coef = np.array([mods2_coefficient(*i) for i in hkl])
    lp = (1.0 + 0.8 * np.cos(2.0 * th) ** 2) / (2.0 * np.sin(th) ** 2 * c)
    u, v, w, xl, yl = uvwxy
    h, eta = tch(np.sqrt((u * t + v) * t + w), xl * t + yl / c)
    pos = np.degrees(2.0 * th) + zero + shift1 * t * coef
    raw = np.zeros_like(x)
    for p, hh, ee, a in zip(pos, h, eta, mult * lp * f2):
        m = np.abs(x - p) <= 20.0 * hh
        raw[m] += a * pseudo_voigt(x[m] - p, hh, ee)
    scale = nice(20000.0 / raw.max())
    tb = x / bkpos - 1.0
    yc = scale * raw + sum(b * tb ** n for n, b in enumerate(bk))
    y = poisson_counts(yc, 2404)
    write_dat(os.path.join(out, "mods2_rutile.dat"), "TiO2 rutile, Cu Ka1, peaks shifted by ModS 2", x, y, yc)
    with open(os.path.join(out, "mods2_rutile1.hkl"), "w") as f:
        f.write("Rutile reflections with the ModS 2 shift coefficient (tools/synthetic_patterns.py --mods2)\n")
        f.write("h k l mult coefficient\n")
        for (i, j, k), m, cf in zip(hkl, mult, coef):
            f.write(f"{i:4d}{j:4d}{k:4d}{int(m):5d}{cf:8.3f}\n")
    pcr = header("Synthetic rutile, Cu Ka1: peak shifts of ModS 2 refined from Shift1 = 0", 1, [(0, 0, 0)])
    pcr += files_block(["mods2_rutile"])
    pcr += pattern_line((lam, lam), 0.0, bkpos, 20.0, 0.8, 1)
    pcr += range_lines([Pattern(RUTILE, "xray", (lam,), 0.0, 0.8, x, 1.0, 0.0, uvwxy, 20.0, None)], 15)
    pcr += f"{7:8d}    !Number of refined parameters\n!\n"
    pcr += zero_line(0.0, 21.0, lam, 1)
    pcr += poly_block([160.0, -30.0, 0.0, 0.0, 0.0, 0.0], [41.0, 51.0, 61.0, 71.0, 0.0, 0.0], 1)
    head = phase_head("TiO2 rutile", 2, 0, [7], "P 42/m n m")
    head = head.replace("   0          0.0000   0   0\n", "   0          0.0000   0   1\n"
                        "!Jvi Jdi Hel Sol Mom Ter  N_Domains\n   0   0   0   1   0   0   0\n", 1)
    head = head.replace("\n   0   7    0      0      0\n", "\n   1   7    0      0      0\n", 1)
    pcr += head
    pcr += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    pcr += atom_lines(RUTILE.atoms, [0.125, 0.25], [(0.0, 0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 0.0)], {}) + "\n"
    pcr += profile_block(scale * 1.1, 11.0, uvwxy, (0.0, 0.0, 0.0, 0.0, 0.0), (4.5937, 4.5937, 2.9587, 90.0, 90.0, 90.0),
                         (0.0, 0.0, 0.0)).replace("{pat}", "1")
    pcr += "\n!   Shift1    Shift2    Shift3    ModS\n   0.00000   0.00000   0.00000       2\n"
    pcr += "     31.00      0.00      0.00\n"
    pcr += f"!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n{x[0]:12.3f}{x[-1]:12.3f}       1\n"
    open(os.path.join(out, "mods2_rutile.pcr"), "w").write(pcr)
    print(f"mods2: Scale {scale:.6g}  Zero {zero}  Shift1 {shift1}  background {bk}")


def main():
    if "--pbso4-scale" in sys.argv:
        print(f"{pbso4_start_scale():.5g}")
        return
    if "--mods2" in sys.argv:
        # the ModS 2 case alone (its files are not part of the cases below)
        args = [a for a in sys.argv[1:] if a != "--mods2"]
        out = args[0] if args else "refine/console/tests/data/mods2"
        os.makedirs(out, exist_ok=True)
        case_mods2(out)
        return
    out = sys.argv[1] if len(sys.argv) > 1 else "refine/console/tests/data/synthetic"
    os.makedirs(out, exist_ok=True)
    truth = Truth()
    case_xray(out, truth)
    case_neutron(out, truth)
    case_joint(out, truth)
    truth.write(os.path.join(out, "truth.txt"))


if __name__ == "__main__":
    main()
