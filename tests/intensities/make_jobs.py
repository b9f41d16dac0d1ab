#!/usr/bin/python3
"""Writes the crvk jobs of this folder and, beside each, the intensities it must list (<job>.ref.json).

The expected values do not come from the suite: structure factors from python3-cctbx (direct
summation; neutron scattering lengths of its Sears 1992 table, X-ray form factors of its it1992 table,
f' and f'' at Cu K-alpha1 as the suite's anomalous table gives them, and at other wavelengths those of
python3-xraylib (Kissel's tables, Fi and -Fii) with cctbx's Sasaki table beside them), the powder
multiplicities from cctbx, and the Lorentz, polarisation and magnetic factors written out here in numpy:

  constant wavelength  I = Scale * Mult * F^2 * (1 + Cthm cos^2 2th) / (2 sin^2 th cos th), Cthm being
                       cos^2 2th of the monochromator (X-rays: graphite at Cu K-alpha, 0.7998; neutrons: no
                       polarisation term)
  time of flight       I = Scale * Mult * F^2 * 1/2 * 2 sin(th_bank) * d^4
  energy dispersion    I = Scale * Mult * F^2 * d^2
  single crystal       F^2 of each reflection (scale 1)
  magnetic             F_M = 0.26954 sum m f_j(s) exp(2 pi i h.r) exp(-B s^2), |F_M perp|^2, with the
                       <j0> form factor of Mn2+ (International Tables C, table 4.4.5.1)

Each job is small (seconds). Run once after changing a job, then commit the .pcr and .ref.json files:

    /usr/bin/python3 tests/intensities/make_jobs.py
"""
import json
import math
import pathlib

import numpy as np
from cctbx import crystal, miller, sgtbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import neutron, sasaki, xray_scattering
import xraylib

HERE = pathlib.Path(__file__).resolve().parent

# f', f'' at Cu K-alpha1 (the suite's anomalous table, column of Cu; also quoted in its listing).
ANOMALOUS_CU = {"Na": (0.130, 0.124), "Cl": (0.347, 0.702), "Zn": (-1.613, 0.678), "S": (0.319, 0.557),
                "O": (0.047, 0.032), "Ti": (0.189, 1.807)}
MASS = {"Na": 22.9898, "Cl": 35.453, "Si": 28.0855, "Cs": 132.9054, "Bi": 208.9804, "Te": 127.60, "Mn": 54.9380,
        "O": 15.9994, "Zn": 65.38, "S": 32.06, "Ti": 47.867, "Ca": 40.078, "F": 18.9984, "Ba": 137.327,
        "Sm": 150.36, "N": 14.007}


class Phase:
    """name, symbol as the control file gives it, cctbx symbol, cell, atoms (label, element, x, y, z, B)."""

    def __init__(self, name, symbol, cctbx_symbol, cell, atoms, scale, anomalous=None):
        self.name, self.symbol, self.cell, self.atoms, self.scale = name, symbol, cell, atoms, scale
        self.anomalous = anomalous or ANOMALOUS_CU
        self.sym = crystal.symmetry(unit_cell=cell, space_group_info=sgtbx.space_group_info(symbol=cctbx_symbol))
        g = self.sym.space_group()
        self.occ = []
        for (_, _, x, y, z, _) in atoms:
            ss = self.sym.special_position_settings().site_symmetry((x, y, z))
            self.occ.append(ss.multiplicity() / g.order_z())
        self.atz = sum(MASS[a[1]] * o * g.order_z() for a, o in zip(atoms, self.occ))
        self.volume = self.sym.unit_cell().volume()

    def structure(self, radiation):
        scat = []
        for (label, el, x, y, z, b), occ in zip(self.atoms, self.occ):
            # The written occupancy (rounded) times the general multiplicity over the site's: the
            # occupancy of the site as cctbx counts it.
            written = float("%.6f" % occ)
            s = xray.scatterer(label=label, site=(x, y, z), u=b / (8 * math.pi ** 2),
                               occupancy=written / occ, scattering_type=el)
            if radiation == "xray":
                s.fp, s.fdp = self.anomalous[el]
            else:
                # Sears' complex bound coherent length: its imaginary part (absorbing nuclei) as f''.
                s.fdp = neutron.neutron_news_1992_table(el).bound_coh_scatt_length().imag
            scat.append(s)
        xs = xray.structure(crystal_symmetry=self.sym, scatterers=flex.xray_scatterer(scat))
        if radiation == "xray":
            xs.scattering_type_registry(table="it1992")
        else:
            xs.scattering_type_registry(custom_dict={
                el: xray_scattering.gaussian(neutron.neutron_news_1992_table(el).bound_coh_scatt_length().real)
                for el in {a[1] for a in self.atoms}})
        return xs

    def reflections(self, radiation, d_min, d_max):
        xs = self.structure(radiation)
        ms = miller.build_set(self.sym, anomalous_flag=False, d_min=d_min)
        ms = ms.select(ms.d_spacings().data() < d_max)
        # F(h) and F(-h) of every reflection, for the Friedel mean of |F|^2 that a powder sees.
        both = list(ms.indices()) + [tuple(-i for i in h) for h in ms.indices()]
        fa = miller.set(self.sym, flex.miller_index(both), anomalous_flag=True).structure_factors_from_scatterers(
            xs, algorithm="direct").f_calc()
        amp = dict(zip(fa.indices(), fa.data()))
        # Neutron lengths in fm; the suite lists 10^-12 cm.
        unit = 0.1 if radiation != "xray" else 1.0
        rows = []
        for h, m, d in zip(ms.indices(), ms.multiplicities().data(), ms.d_spacings().data()):
            mh = tuple(-i for i in h)
            f2 = 0.5 * (abs(amp[h]) ** 2 + abs(amp[mh]) ** 2) * unit ** 2
            eq = miller.sym_equiv_indices(self.sym.space_group(), h)
            hkls = sorted({tuple(x.h()) for x in eq.indices()} | {tuple(-i for i in x.h()) for x in eq.indices()})
            rows.append({"hkl": [list(x) for x in hkls], "mult": int(m), "d": d, "F2": f2})
        return rows


ZNUM = {"Zn": 30, "S": 16}


def anomalous_at(lam, elements):
    """f', f'' of xraylib at the energy of the wavelength (what the suite takes away from the anode lines),
    and Sasaki's of cctbx at the same wavelength, by element."""
    kev = 12.398419843320026 / lam
    out = {}
    for el in elements:
        t = sasaki.table(el).at_angstrom(lam)
        out[el] = {"xraylib": [round(xraylib.Fi(ZNUM[el], kev), 4), round(-xraylib.Fii(ZNUM[el], kev), 4)],
                   "sasaki": [round(t.fp(), 4), round(t.fdp(), 4)]}
    return out


def nacl(scale=10.0):
    return Phase("NaCl", "F m -3 m", "F m -3 m", (5.6402, 5.6402, 5.6402, 90, 90, 90),
                 [("Na", "Na", 0, 0, 0, 0.8), ("Cl", "Cl", 0.5, 0.5, 0.5, 0.7)], scale)


def typ(el):
    return el.upper()


def atom_block(p):
    out = ["!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes"]
    for (label, el, x, y, z, b), occ in zip(p.atoms, p.occ):
        out.append("%-6s %-4s %9.5f %9.5f %9.5f %9.5f %10.6f   0   0   0    0" % (label, typ(el), x, y, z, b, occ))
        out.append("                  0.00     0.00     0.00     0.00      0.00")
    return out


def phase_head(p, k, npr, jtyp):
    return ["!-------------------------------------------------------------------------------",
            "!  Data for PHASE number:  %2d  ==> Current R_Bragg for Pattern#  1:     0.00" % k,
            "!-------------------------------------------------------------------------------",
            p.name, "!", "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More",
            "  %2d   0   0   0   0   0   0      %10.4f   0   0" % (len(p.atoms), p.atz),
            "!Contributions (0/1) of this phase to the  1 patterns", " 1",
            "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1", "   0  %2d    %d      0      0" % (npr, jtyp),
            "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1",
            "  0.000  0.000  1.000  1.000  0.000  0.000  0.000", "!", "!",
            "%-20s     <--Space group symbol" % p.symbol] + atom_block(p)


def cell_lines(p):
    return ["!     a          b         c        alpha      beta       gamma      #Cell Info",
            "  %10.6f %10.6f %10.6f %10.6f %10.6f %10.6f" % tuple(p.cell),
            "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000"]


def cw_job(code, title, phases, radiation, lam, tt_min, tt_max, cthm=0.0):
    job = 2 if radiation == "xray" else 3
    jtyp = 0 if radiation == "xray" else 1
    L = [title, "NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)", "W_PAT   1.000",
         "!Nph Dum Ias Nre Cry Opt Aut", "  %2d   0   0   0   0   0   0" % len(phases),
         "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int",
         "  %2d   5   0   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1" % job, "!",
         "!File names of data(patterns) files", code + ".dat", "!", "!Mat Pcr NLI Rpa Sym Sho", "   0   0   0   0   0   0",
         "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana", "   0   0   1   0   4   0   1  10   0   0   0  !-> Patt#: 1", "!",
         "! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1",
         " %8.6f %8.6f  0.00000   60.000 10.0000  %6.4f  0.0000    0.00    0.0000  0.0000" % (lam, lam, cthm), "!",
         "!NCY  Eps  R_at  R_an  R_pr  R_gl", "  1  0.10  1.00  1.00  1.00  1.00",
         "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1",
         "  %9.4f   0.050000  %9.4f   0.000   0.000" % (tt_min, tt_max), "!", "!", "       0    !Number of refined parameters", "!",
         "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1",
         "  0.00000    0.0  0.00000    0.0  0.00000    0.0 %8.6f    0.00   0" % lam,
         "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)",
         "     200.000       0.000       0.000       0.000       0.000       0.000",
         "        0.00        0.00        0.00        0.00        0.00        0.00"]
    for k, p in enumerate(phases, 1):
        L += phase_head(p, k, 5, jtyp)
        L += ["!-------> Profile Parameters for Pattern #  1",
              "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model",
              "  %-12.6g 0.00001   0.00000   0.00000   0.00000   0.00000       0" % p.scale,
              "     0.00000     0.000     0.000     0.000     0.000     0.000",
              "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model",
              "   0.020000  -0.030000   0.020000   0.000000   0.000000   0.000000   0.000000    0",
              "      0.000      0.000      0.000      0.000      0.000      0.000      0.000"] + cell_lines(p) + [
              "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4  ", "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000",
              "     0.00     0.00     0.00     0.00     0.00     0.00"]
    L += ["!  2Th1/TOF1    2Th2/TOF2  Pattern to plot", "  %10.3f  %10.3f       1" % (tt_min, tt_max)]
    rows = []
    # A wider range than the pattern's, so that the reflections the engine lists near its ends are there.
    d_min = lam / (2 * math.sin(math.radians(min(tt_max + 5, 179.0) / 2)))
    d_max = lam / (2 * math.sin(math.radians(max(tt_min - 5, 1.0) / 2)))
    for k, p in enumerate(phases, 1):
        for r in p.reflections(radiation, d_min, d_max):
            th = math.asin(lam / (2 * r["d"]))
            lp = 1 / (2 * math.sin(th) ** 2 * math.cos(th))
            if radiation == "xray":
                lp *= 1 + cthm * math.cos(2 * th) ** 2
            tt = math.degrees(2 * th)
            r.update(phase=k, I=p.scale * r["mult"] * lp * r["F2"], inside=tt_min + 0.5 < tt < tt_max - 0.5)
            rows.append(r)
    return L, {"kind": "powder", "range": [tt_min, tt_max], "reflections": rows}


def tof_job(code, title, p, bank, uni, radiation="neutron"):
    """Time of flight (uni 1) or energy dispersion (uni 2) of one phase; X-rays in energy dispersion take
    f' and f'' of xraylib at each reflection's energy."""
    xray = radiation == "xray"
    dtt1 = 7000.0 if uni == 1 else 0.0
    lo, hi, step = (3000.0, 19000.0, 2.0) if uni == 1 else (15.0, 80.0, 0.01)
    L = [title, "NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)", "W_PAT   1.000",
         "!Nph Dum Ias Nre Cry Opt Aut", "   1   0   0   0   0   0   0",
         "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int",
         "   %d   9   0   0   0   0   0   0   0   0   %d   0   0   0  !-> Patt#: 1" % (2 if xray else 3, uni), "!",
         "!File names of data(patterns) files", code + ".dat", "!", "!Mat Pcr NLI Rpa Sym Sho", "   0   0   0   0   0   0",
         "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana", "   0   0   1   0   4   0   1  10   0   0   0  !-> Patt#: 1", "!",
         "!  Bkpos        Wdt    Iabscor for Pattern#  1", "  %10.3f    8.00     0" % ((lo + hi) / 2),
         "!NCY  Eps  R_at  R_an  R_pr  R_gl", "  1  0.10  1.00  1.00  1.00  1.00",
         "!    TOF-min      <Step>       TOF-max  -> Patt#: 1", "  %10.4f  %10.4f  %10.4f" % (lo, step, hi), "!", "!",
         "       0    !Number of refined parameters", "!",
         "!    Zero    Code      Dtt1    Code      Dtt2    Code   2ThetaBank  -> Patt# 1",
         "     0.000    0.00  %8.3f    0.00     0.000    0.00   %7.3f" % (dtt1, bank),
         "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)",
         "     200.000       0.000       0.000       0.000       0.000       0.000",
         "        0.00        0.00        0.00        0.00        0.00        0.00"]
    L += phase_head(p, 1, 9 if uni == 1 else 5, 0 if xray else 3)
    if uni == 1:
        L += ["!-------> Profile Parameters for Pattern #  1",
              "!  Scale       Extinc      Bov     Str1     Str2     Str3    Strain-Model",
              "  %-12.6g 0.0000   0.0000   0.0000   0.0000   0.0000       0" % p.scale,
              "     0.00000     0.00     0.00     0.00     0.00     0.00",
              "!     Sig-2      Sig-1      Sig-0        Xt         Yt         Z1      Z0      Size-Model",
              "      0.000     40.000      0.000      0.000      0.000      0.000      0.000   0",
              "       0.00       0.00       0.00       0.00       0.00       0.00       0.00",
              "!    Gam-2     Gam-1     Gam-0     LStr       LSiz  ",
              "     0.000     0.000     0.000     0.000     0.000",
              "      0.00      0.00      0.00      0.00      0.00"] + cell_lines(p) + [
              "!  Pref1    Pref2     alph0     beta0     alph1     beta1     alph0t     beta0t     alph1t     beta1t",
              "  0.00000  0.00000  0.000000  0.030000  %.6f  0.008000  0.000000  0.000000  0.000000  0.000000" % TOF_ALPH1,
              "     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00",
              "!Additional shape parameters", "   0.00000    0.00   0.00000    0.00"]
    else:
        L += ["!-------> Profile Parameters for Pattern #  1",
              "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model",
              "  %-12.6g 0.00001   0.00000   0.00000   0.00000   0.00000       0" % p.scale,
              "     0.00000     0.000     0.000     0.000     0.000     0.000",
              "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model",
              "   0.000000   0.000000   0.010000   0.000000   0.000000   0.000000   0.000000    0",
              "      0.000      0.000      0.000      0.000      0.000      0.000      0.000"] + cell_lines(p) + [
              "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4  ", "  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000",
              "     0.00     0.00     0.00     0.00     0.00     0.00"]
    L += ["!  2Th1/TOF1    2Th2/TOF2  Pattern to plot", "  %10.3f  %10.3f       1" % (lo, hi)]
    s = math.sin(math.radians(bank / 2))
    # Position: TOF = Dtt1 d; energy = 12.398419 / (2 sin th d), the reader's Dtt1 for StE1 0.
    dtt1 = dtt1 if uni == 1 else 12.398419 / (2 * s)
    pos = (lambda d: dtt1 * d) if uni == 1 else (lambda d: dtt1 / d)
    d_min, d_max = (lo / dtt1, hi / dtt1) if uni == 1 else (dtt1 / hi, dtt1 / lo)
    # Time of flight: a peak below TOF-min reaches into the pattern by its slow decay, and the engine
    # lists the reflections down to 0.05 A below the d of TOF-min (here 0.429 A): the reference goes
    # 0.06 A below it.
    d_min, d_max = (d_min - 0.06 if uni == 1 else 0.95 * d_min), 1.05 * d_max
    rows = []
    for r in p.reflections(radiation, d_min, d_max):
        if xray:
            # F^2 again with f', f'' at the energy of this reflection.
            p.anomalous = {el: tuple(v["xraylib"]) for el, v in anomalous_at(12.398419843320026 / pos(r["d"]),
                                                                            {a[1] for a in p.atoms}).items()}
            same = [x for x in p.reflections(radiation, r["d"] - 1e-5, r["d"] + 1e-5) if x["hkl"] == r["hkl"]]
            r["F2"] = same[0]["F2"]
        factor = 0.5 * 2 * s * r["d"] ** 4 if uni == 1 else r["d"] ** 2
        t = pos(r["d"])
        margin = 0.01 * (hi - lo)
        r.update(phase=1, I=p.scale * r["mult"] * factor * r["F2"], inside=lo + margin < t < hi - margin)
        rows.append(r)
    ref = {"kind": "powder", "range": [lo, hi], "reflections": rows}
    if uni == 1:
        ref["profile"] = tof_profile(rows, dtt1, lo, hi, step)
    return L, ref


# The rise coefficient alpha = alph0 + alph1 / d of the time-of-flight jobs (alph0 0); the decay beta =
# beta0 + beta1 / d^4 and the Gaussian variance sig1 d^2 as the job lines above give them.
TOF_ALPH1, TOF_BETA0, TOF_BETA1, TOF_SIG1 = 0.6, 0.03, 0.008, 40.0


def tof_profile(rows, dtt1, lo, hi, step):
    """The calculated time-of-flight profile at every 5th point: background 200 plus, for every reference
    reflection, its intensity I times the back-to-back exponentials convolved with a Gaussian (unit area),
    Omega(D) = a b / (2 (a + b)) [exp(u) erfc(y) + exp(v) erfc(z)], u = a (a s2 + 2 D) / 2,
    v = b (b s2 - 2 D) / 2, y = (a s2 + D) / sqrt(2 s2), z = (b s2 - D) / sqrt(2 s2), D = T - dtt1 d."""
    import numpy as np
    from scipy.special import erfc, erfcx
    T = np.arange(lo, hi + 0.5 * step, step)[::5]
    y = np.full_like(T, 200.0)

    def part(w, x):  # exp(w) erfc(x), without overflow where x is large
        return np.where(x > 0, np.exp(np.minimum(w - x * x, 700.0)) * erfcx(np.maximum(x, 0.0)),
                        np.exp(np.minimum(w, 700.0)) * erfc(x))
    for r in rows:
        d = r["d"]
        a, b, s2 = TOF_ALPH1 / d, TOF_BETA0 + TOF_BETA1 / d ** 4, TOF_SIG1 * d * d
        D = T - dtt1 * d
        u, v = a / 2 * (a * s2 + 2 * D), b / 2 * (b * s2 - 2 * D)
        yy, zz = (a * s2 + D) / np.sqrt(2 * s2), (b * s2 - D) / np.sqrt(2 * s2)
        y += r["I"] * a * b / (2 * (a + b)) * (part(u, yy) + part(v, zz))
    return {"T": [round(float(t), 4) for t in T], "y": [round(float(v), 3) for v in y]}


# gamma_n r_e / 2 in 10^-12 cm per muB (CODATA 2018: gamma_n 1.91304273, r_e 2.8179403262 fm).
P_MAG = 1.91304273 * 0.28179403262 / 2
# <j0> of Mn2+ (International Tables C, table 4.4.5.1): A, a, B, b, C, c, D.
J0_MN2 = (0.4220, 17.6840, 0.5948, 6.0050, 0.0043, -0.6090, -0.0219)
MAGNETIC_PHASE = """!-------------------------------------------------------------------------------
!  Data for PHASE number:   2  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
Magnetic
!
!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More
   2   0   0   1  -1   0   0          0.0000   0   0
!Contributions (0/1) of this phase to the  1 patterns
 1
!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1
   0   5    1      0      0
! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1
  0.000  0.000  1.000  1.000  0.000  0.000  0.000
P -1                     <--Space group symbol
!Nsym Cen Laue MagMat
   1   1   1   1
SYMM x,y,z
MSYM u,v,w,0.0
!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      Rx      Ry      Rz
!     Ix     Iy     Iz    beta11  beta22  beta33    MagPh
Mn1    MMN2   1  0 0.00000 0.00000 0.00000 0.50000 1.00000   3.000   0.000   2.000
                  0.00    0.00    0.00    0.00     0.00    0.00    0.00    0.00
  0.000   0.000   0.000   0.000   0.000   0.000  0.00000
    0.00    0.00    0.00    0.00    0.00    0.00     0.00
Mn2    MMN2   1  0 0.50000 0.50000 0.50000 0.50000 1.00000  -3.000   0.000  -2.000
                  0.00    0.00    0.00    0.00     0.00    0.00    0.00    0.00
  0.000   0.000   0.000   0.000   0.000   0.000  0.00000
    0.00    0.00    0.00    0.00    0.00    0.00     0.00"""
MAGNETIC_ATOMS = [((0.0, 0.0, 0.0), (3.0, 0.0, 2.0), 0.5), ((0.5, 0.5, 0.5), (-3.0, 0.0, -2.0), 0.5)]


def magnetic_job(code):
    """A body-centred antiferromagnet, k = 0: the nuclear phase in I 4/m m m and the moments in a P 1
    phase of the same cell, sharing the scale (Mn1 (0,0,0) with (3, 0, 2) muB along a, b, c, Mn2 at the
    body centre with the opposite moment)."""
    lam, tt_min, tt_max, scale = 2.4, 10.0, 150.0, 10.0
    nuc = Phase("Nuclear", "I 4/m m m", "I 4/m m m", (4.0, 4.0, 6.0, 90, 90, 90), [("Mn", "Mn", 0, 0, 0, 0.5)], scale)
    lines, ref = cw_job(code, "Body-centred antiferromagnet, k = 0: I 4/m m m nuclear phase and P 1 magnetic phase",
                        [nuc], "neutron", lam, tt_min, tt_max)
    lines[4] = "   2   0   0   0   0   0   0"
    at = lines.index("!  2Th1/TOF1    2Th2/TOF2  Pattern to plot")
    profile = lines[lines.index("!-------> Profile Parameters for Pattern #  1"):at]
    lines[at:at] = MAGNETIC_PHASE.split("\n") + profile
    cell = np.array(nuc.cell[:3])
    d_min = lam / (2 * math.sin(math.radians(min(tt_max + 5, 179.0) / 2)))
    d_max = lam / (2 * math.sin(math.radians(tt_min / 2)))
    n = [int(c / d_min) + 1 for c in cell]
    A, a, B, b, C, c, D = J0_MN2
    for h in range(-n[0], n[0] + 1):
        for k in range(-n[1], n[1] + 1):
            for l in range(-n[2], n[2] + 1):
                hkl = np.array([h, k, l])
                # One of each Friedel pair (the triclinic list may keep either), and not 0 0 0.
                if (h, k, l) <= (-h, -k, -l):
                    continue
                q = hkl / cell  # orthogonal axes: the scattering vector in 1/A
                d = 1 / np.linalg.norm(q)
                if not d_min < d < d_max:
                    continue
                s2 = 1 / (4 * d * d)
                f = A * math.exp(-a * s2) + B * math.exp(-b * s2) + C * math.exp(-c * s2) + D
                F = np.zeros(3, complex)
                for r, m, biso in MAGNETIC_ATOMS:
                    F += P_MAG * f * math.exp(-biso * s2) * np.array(m) * np.exp(2j * math.pi * hkl.dot(r))
                e = q / np.linalg.norm(q)
                Fp = F - e * e.dot(F)
                f2 = float(np.vdot(Fp, Fp).real)
                th = math.asin(lam / (2 * d))
                tt = math.degrees(2 * th)
                I = scale * 2 * f2 / (2 * math.sin(th) ** 2 * math.cos(th))
                ref["reflections"].append({"phase": 2, "hkl": [[h, k, l], [-h, -k, -l]], "mult": 2, "d": d, "F2": f2,
                                           "I": I, "inside": tt_min + 0.5 < tt < tt_max - 0.5})
    return lines, ref


JOINT_PHASE = """Nuclear and magnetic
!
!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More
   1   0   0  10   0   0   0          0.0000   0   0
!Contributions (0/1) of this phase to the  1 patterns
 1
!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1
   0   5    3      0      0
! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1
  0.000  0.000  1.000  1.000  0.000  0.000  0.000
!
I 4                  Magnetic symmetry below
! Time Reversal Operations on Crystal Space Group
  1  1  1  1
!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype /Line below:Codes
!       Rx       Ry        Rz        Ix        Iy        Iz      MagPh  / Line below:Codes
!      beta11   beta22   beta33   beta12   beta13   beta23  / Line below:Codes
Mn     MMN2      1  0    0.00000   0.00000   0.00000   0.50000   0.25000    1    0
                            0.00      0.00      0.00      0.00      0.00
     0.00000   0.00000   3.00000   0.00000   0.00000   0.00000   0.00000 <-MagPar
        0.00      0.00      0.00      0.00      0.00      0.00      0.00"""


# The same phase given by its magnetic group I4 (BNS 79.25), written out operator by operator with its
# centring vector (Isy 2).
JOINT_GROUP = """I4  number: 79.25     <--Magnetic Space group symbol (BNS symbol & number)
Transform to standard: a,b,c;0,0,0     <--Basis transformation from current to standard
Parent Space Group: I4  IT_number:   79    <--Non-magnetic Parent Group
! Nsym   Cen  N_Clat N_Ant
   4   1   1   0
! Centring vectors
  0.50000  0.50000  0.50000
! Operators
  1 x,y,z                  mx,my,mz   +1
  2 -x,-y,z                -mx,-my,mz   +1
  3 -y,x,z                 -my,mx,mz   +1
  4 y,-x,z                 my,-mx,mz   +1"""


def joint_job(code, magnetic_group=False):
    """One phase that holds structure and moments (Jbt 10) in a body-centred group: a ferromagnet in
    I 4 (its crystal group with the time reversal of each operator, or its magnetic group), Mn at the
    origin with 3 muB along c; its F^2 is |F_N|^2 + |F_M perp|^2."""
    lam, tt_min, tt_max, scale = 2.4, 10.0, 150.0, 10.0
    nuc = Phase("Nuclear and magnetic", "I 4", "I 4", (4.0, 4.0, 6.0, 90, 90, 90), [("Mn", "Mn", 0, 0, 0, 0.5)], scale)
    lines, ref = cw_job(code, "Ferromagnet in I 4 as one nuclear and magnetic phase, CW neutrons 2.4 A", [nuc], "neutron",
                        lam, tt_min, tt_max)
    first = lines.index("Nuclear and magnetic")
    last = lines.index("!-------> Profile Parameters for Pattern #  1")
    phase = JOINT_PHASE
    if magnetic_group:
        a = phase.index("I 4                  Magnetic symmetry below")
        b = phase.index("!Atom   Typ    Mag Vek")
        phase = phase[:a] + JOINT_GROUP + "\n" + phase[b:]
        phase = phase.replace("   1   0   0  10   0   0   0", "   1   0   0  10   2   0   0")
    lines[first:last] = phase.split("\n")
    A, a, B, b, C, c, D = J0_MN2
    cell = np.array(nuc.cell[:3])
    for r in ref["reflections"]:
        hkl = np.array(r["hkl"][0])
        d = r["d"]
        s2 = 1 / (4 * d * d)
        f = A * math.exp(-a * s2) + B * math.exp(-b * s2) + C * math.exp(-c * s2) + D
        F = np.zeros(3, complex)
        for x in ((0, 0, 0), (0.5, 0.5, 0.5)):
            F += P_MAG * f * math.exp(-0.5 * s2) * np.array([0.0, 0.0, 3.0]) * np.exp(2j * math.pi * hkl.dot(x))
        q = hkl / cell
        e = q / np.linalg.norm(q)
        Fp = F - e * e.dot(F)
        f2m = float(np.vdot(Fp, Fp).real)
        th = math.asin(lam / (2 * d))
        r["F2"] += f2m
        r["I"] = scale * r["mult"] * r["F2"] / (2 * math.sin(th) ** 2 * math.cos(th))
    return lines, ref


def single_crystal_job(code, p, lam):
    """Neutron single-crystal intensities (Cry 4) of one phase, written to <code>.int."""
    L = ["%s, neutron single crystal %.2f A" % (p.name, lam),
         "NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)", "W_PAT   1.000",
         "!Nph Dum Ias Nre Cry Opt Aut", "   1   0   0   0   4   0   0",
         "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int",
         "   3   0   0   0   0   0   0   0   0   0   0   0   0   1  !-> Patt#: 1", "!",
         "!File names of data(patterns) files", code + ".int", "!", "!Mat Pcr NLI Rpa Sym Sho", "   0   0   0   0   0   0",
         "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana", "   0   0   1   0   4   0   0   0   0   0   0  !-> Patt#: 1", "!",
         "!NCY  Eps  R_at  R_an  R_pr  R_gl", "  1  0.10  1.00  1.00  1.00  1.00", "!", "!",
         "       0    !Number of refined parameters"]
    head = phase_head(p, 1, 7, 3)
    head[head.index("   0   7    3      0      0")] = "   4   7    3      0      0"
    head[head.index("  0.000  0.000  1.000  1.000  0.000  0.000  0.000")] = "  0.000  0.000  1.000  1.000  1.000  0.000  0.000"
    L += head
    L += ["!-------> Scale, Extinction and  Cell Parameters for Pattern #  1", "!  Scale Factors",
          "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact",
          "   1.000       0.000       0.000       0.000       0.000       0.000         1",
          "        0.00        0.00        0.00        0.00        0.00        0.00", "!  Extinction Parameters",
          "! Ext1       Ext2       Ext3       Ext4       Ext5       Ext6       Ext7   Ext-Model",
          "  0.000      0.000      0.000      0.000      0.000      0.000      0.000       1",
          "       0.00       0.00       0.00       0.00       0.00       0.00       0.00"] + cell_lines(p) + [
          "! x-Lambda/2  +          Not yet used parameters", "     0.00000     0.00000     0.00000     0.00000     0.00000",
          "        0.00        0.00        0.00        0.00        0.00", "! Parameters for Single X-tal calculations",
          "! Lambda   itypd    ipow    Polarp    Polarm  UB_mat", "  %6.4f       0       0   0.00000   0.00000    0" % lam,
          "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot", "       2.000      60.000       1"]
    rows = p.reflections("neutron", lam / 2 * 0.999, 100.0)
    for r in rows:
        r["phase"] = 1
    return L, {"kind": "single crystal", "reflections": rows}


def write(code, lines, ref):
    (HERE / (code + ".pcr")).write_text("\n".join(lines) + "\n")
    for r in ref["reflections"]:
        r["F2"] = round(r["F2"], 6)
        r["I"] = round(r["I"], 4) if "I" in r else None
        r["d"] = round(r["d"], 6)
    (HERE / (code + ".ref.json")).write_text(json.dumps(ref, indent=0) + "\n")


def main():
    jobs = []
    # Every lattice letter, centric with the centre at the origin and off it, acentric.
    lattice = [
        ("p_acentric", Phase("P 21 21 21", "P 21 21 21", "P 21 21 21", (5.1, 6.2, 7.3, 90, 90, 90),
                             [("Zn", "Zn", 0.11, 0.22, 0.33, 0.6), ("S", "S", 0.37, 0.08, 0.71, 0.9)], 1.0)),
        ("p_off_origin", Phase("P n n n origin 1", "P n n n:1", "P n n n :1", (5.5, 6.1, 6.9, 90, 90, 90),
                               [("Ti", "Ti", 0.12, 0.21, 0.07, 0.5), ("O", "O", 0.31, 0.43, 0.38, 0.8)], 1.0)),
        ("a_acentric", Phase("A m m 2", "A m m 2", "A m m 2", (4.3, 5.4, 6.5, 90, 90, 90),
                             [("Zn", "Zn", 0.0, 0.0, 0.0, 0.6), ("S", "S", 0.5, 0.23, 0.31, 0.9),
                              ("O", "O", 0.21, 0.5, 0.77, 1.0)], 1.0)),
        ("b_centric", Phase("B 1 1 2/m", "B 1 1 2/m", "B 1 1 2/m", (5.2, 6.3, 7.4, 90, 90, 104.0),
                            [("Ti", "Ti", 0.14, 0.27, 0.0, 0.5), ("O", "O", 0.33, 0.12, 0.21, 0.8)], 1.0)),
        ("c_centric", Phase("C 1 2/c 1", "C 1 2/c 1", "C 1 2/c 1", (7.1, 5.2, 6.3, 90, 108.0, 90),
                            [("Zn", "Zn", 0.0, 0.17, 0.25, 0.6), ("S", "S", 0.21, 0.38, 0.09, 0.9)], 1.0)),
        ("i_acentric", Phase("I -4 2 d", "I -4 2 d", "I -4 2 d", (5.4, 5.4, 10.6, 90, 90, 90),
                             [("Zn", "Zn", 0.0, 0.0, 0.0, 0.6), ("S", "S", 0.27, 0.25, 0.125, 0.9)], 1.0)),
        ("f_centric", nacl(1.0)),
        ("f_off_origin", Phase("Si", "F d -3 m:1", "F d -3 m :1", (5.4309, 5.4309, 5.4309, 90, 90, 90),
                               [("Si", "Si", 0.0, 0.0, 0.0, 0.5)], 1.0)),
        ("r_hexagonal", Phase("Bi2Te3 hexagonal axes", "R -3 m", "R -3 m :H", (4.38, 4.38, 30.5, 90, 90, 120),
                              [("Bi", "Bi", 0, 0, 0.4, 0.7), ("Te1", "Te", 0, 0, 0, 0.6),
                               ("Te2", "Te", 0, 0, 0.21, 0.6)], 1.0)),
    ]
    # The same crystal in rhombohedral axes: a_r = sqrt(a^2/3 + c^2/9), cos(alpha) from the same cell.
    a, c = 4.38, 30.5
    ar = math.sqrt(a * a / 3 + c * c / 9)
    alpha = math.degrees(math.acos((2 * c * c - 3 * a * a) / (2 * c * c + 6 * a * a)))
    lattice.append(("r_rhombohedral", Phase("Bi2Te3 rhombohedral axes", "R -3 m:R", "R -3 m :R",
                                            (round(ar, 5), round(ar, 5), round(ar, 5), round(alpha, 5), round(alpha, 5),
                                             round(alpha, 5)),
                                            [("Bi", "Bi", 0.4, 0.4, 0.4, 0.7), ("Te1", "Te", 0, 0, 0, 0.6),
                                             ("Te2", "Te", 0.21, 0.21, 0.21, 0.6)], 1.0)))
    for code, p in lattice:
        jobs.append(("lattice_" + code, cw_job("lattice_" + code, "Structure factors of " + p.symbol + ", CW neutrons 1.54 A",
                                               [p], "neutron", 1.54, 10.0, 140.0)))
    # Samarium's small length (0.80 fm) beside nitrogen's: SmN in the rock-salt structure.
    smn = Phase("SmN", "F m -3 m", "F m -3 m", (5.048, 5.048, 5.048, 90, 90, 90),
                [("Sm", "Sm", 0, 0, 0, 0.4), ("N", "N", 0.5, 0.5, 0.5, 0.6)], 1.0)
    jobs.append(("neutron_samarium", cw_job("neutron_samarium", "SmN, CW neutrons 1.54 A", [smn], "neutron", 1.54, 10.0, 140.0)))
    # X-rays: a centred phase and an acentric one with f' and f''.
    xnacl = nacl(0.01)
    jobs.append(("xray_nacl", cw_job("xray_nacl", "NaCl, CW X-rays Cu K-alpha1", [xnacl], "xray", 1.5406, 20.0, 140.0, 0.7998)))
    zns = Phase("ZnS I -4 2 d", "I -4 2 d", "I -4 2 d", (5.4, 5.4, 10.6, 90, 90, 90),
                [("Zn", "Zn", 0.0, 0.0, 0.0, 0.6), ("S", "S", 0.27, 0.25, 0.125, 0.9)], 0.01)
    jobs.append(("xray_acentric", cw_job("xray_acentric", "I -4 2 d, CW X-rays Cu K-alpha1", [zns], "xray", 1.5406, 20.0, 140.0, 0.7998)))
    # The same acentric phase at two wavelengths that are no anode line: f' and f'' from xraylib.
    for lam in (1.0, 0.9):
        code = "xray_wavelength_%02d" % round(10 * lam)
        anom = anomalous_at(lam, ["Zn", "S"])
        zns_l = Phase("ZnS I -4 2 d", "I -4 2 d", "I -4 2 d", (5.4, 5.4, 10.6, 90, 90, 90),
                      [("Zn", "Zn", 0.0, 0.0, 0.0, 0.6), ("S", "S", 0.27, 0.25, 0.125, 0.9)], 0.01,
                      {el: tuple(v["xraylib"]) for el, v in anom.items()})
        lines, ref = cw_job(code, "I -4 2 d, CW X-rays %.4f A (no anode line)" % lam, [zns_l], "xray", lam, 15.0, 90.0)
        ref["anomalous"] = {el.upper(): v for el, v in anom.items()}
        jobs.append((code, (lines, ref)))
    # Two phases of known weight fractions, 30 % NaCl (F) and 70 % CsCl (P): Scale ~ w / (ATZ V).
    csc = Phase("CsCl", "P m -3 m", "P m -3 m", (4.123, 4.123, 4.123, 90, 90, 90),
                [("Cs", "Cs", 0, 0, 0, 1.2), ("Cl", "Cl", 0.5, 0.5, 0.5, 1.0)], 1.0)
    mix = [nacl(1.0), csc]
    fractions = [0.3, 0.7]
    k = 1.0e5
    for p, w in zip(mix, fractions):
        p.scale = float("%.6g" % (k * w / (p.atz * p.volume)))
    lines, ref = cw_job("mixture", "NaCl 30 % and CsCl 70 % by weight, CW neutrons 1.54 A", mix, "neutron", 1.54, 10.0, 140.0)
    ref["fractions"] = [100 * w for w in fractions]
    jobs.append(("mixture", (lines, ref)))
    # Time of flight at two bank angles; energy dispersion.
    for bank in (145.0, 90.0):
        code = "tof_%d" % bank
        # A scale that lists the weakest reflections' Icalc with four or more digits.
        jobs.append((code, tof_job(code, "NaCl, neutron time of flight, bank %.0f deg" % bank, nacl(1000.0), bank, 1)))
    jobs.append(("energy_dispersive", tof_job("energy_dispersive", "NaCl, energy dispersion, 2theta 10 deg", nacl(10.0), 10.0, 2)))
    zns_e = Phase("ZnS I -4 2 d", "I -4 2 d", "I -4 2 d", (5.4, 5.4, 10.6, 90, 90, 90),
                  [("Zn", "Zn", 0.0, 0.0, 0.0, 0.6), ("S", "S", 0.27, 0.25, 0.125, 0.9)], 0.01)
    jobs.append(("energy_dispersive_xray", tof_job("energy_dispersive_xray", "ZnS, X-ray energy dispersion, 2theta 10 deg",
                                                   zns_e, 10.0, 2, "xray")))
    jobs.append(("magnetic_centred", magnetic_job("magnetic_centred")))
    jobs.append(("joint_centred", joint_job("joint_centred")))
    jobs.append(("joint_centred_group", joint_job("joint_centred_group", True)))
    jobs.append(("single_crystal", single_crystal_job("single_crystal", nacl(1.0), 1.2)))
    for code, (lines, ref) in jobs:
        write(code, lines, ref)
    print("\n".join(c for c, _ in jobs))


if __name__ == "__main__":
    main()
