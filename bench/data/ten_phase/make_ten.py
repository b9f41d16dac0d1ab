#!/usr/bin/python3
"""make_ten.py [FOLDER] -> the ten-phase timing job in FOLDER (default the current folder).

Ten phases on one Cu K-alpha1/2 pattern, 2theta 5-155 step 0.0015: 100,001 points. The three phases of
bench/data/three_phase (corundum R -3 c, rutile P 42/m n m, the C 2/c silicate of 14 atoms) and periclase
F m -3 m, fluorite F m -3 m, zincite P 63 m c, calcite R -3 c, forsterite P n m a, SrTiO3 P m -3 m and
anglesite PbSO4 P n m a; S_L 0.008, D_L 0.006 on every phase, one set of widths U, V, W, X, Y for all ten
(as the GSAS-II peer refines them). Writes ten_sim.pcr (Job 2, Poisson noise, from ten_dummy.dat),
ten_fit.pcr (Job 0, Eps 0: the zero, three background terms, the widths, and each phase's scale, cell,
free coordinates and B from a perturbed start) and corvalin.dim (MaxPOINT above 100,001). The caller
runs `crvk ten_sim`, copies ten_sim.sim to ten_obs.dat and refines ten_fit. Nothing random but the
perturbation, drawn from a fixed seed, so every run writes the same files.
"""
import os
import random
import sys

THMIN, STEP, THMAX = 5.0, 0.0015, 155.0
SL, DL = 0.008, 0.006
WIDTHS = (0.005, -0.003, 0.0035, 0.008, 0.030)

# (title, group, cell, cell ties, scale, atoms): cell ties name which of a b c alpha beta gamma share a
# code ('a' for a, b, c of a cubic cell); an atom is (label, type, x, y, z, B, occ, free) where free gives
# each coordinate's code slot: 0 held, 1 its own, 'x' the same code as x (x, x, z sites).
PHASES = [
    ('Corundum', 'R -3 c', (4.7589, 4.7589, 12.991, 90, 90, 120), 'aac', 6.0e-3,
     [('Al', 'AL', 0.0, 0.0, 0.35216, 0.35, 0.33333, (0, 0, 1)),
      ('O', 'O', 0.30624, 0.0, 0.25, 0.40, 0.5, (1, 0, 0))]),
    ('Rutile', 'P 42/m n m', (4.5937, 4.5937, 2.9587, 90, 90, 90), 'aac', 3.0e-3,
     [('Ti', 'TI', 0.0, 0.0, 0.0, 0.45, 0.125, (0, 0, 0)),
      ('O', 'O', 0.3048, 0.3048, 0.0, 0.55, 0.25, (1, 'x', 0))]),
    ('C2/c silicate', 'C 1 2/c 1', (18.2, 17.9, 10.6, 90, 105.5, 90), 'abcb', 2.0e-3,
     [(lab, t, x, y, z, b, 1.0, (1, 1, 1)) for lab, t, x, y, z, b in [
         ('Ca1', 'CA', 0.92504, 0.28934, 0.82555, 0.48863), ('Mg2', 'MG', 0.88038, 0.46751, 0.78121, 0.63852),
         ('Si3', 'SI', 0.71403, 0.92222, 0.65210, 0.55240), ('Si4', 'SI', 0.90334, 0.96750, 0.17380, 0.94229),
         ('Al5', 'AL', 0.17017, 0.61291, 0.31712, 0.88059), ('O6', 'O', 0.18691, 0.15599, 0.58750, 0.40023),
         ('O7', 'O', 0.03800, 0.47414, 0.34511, 0.82424), ('O8', 'O', 0.71760, 0.93362, 0.77431, 0.70957),
         ('O9', 'O', 0.11019, 0.70584, 0.32291, 0.92991), ('O10', 'O', 0.10050, 0.07456, 0.69767, 0.48024),
         ('O11', 'O', 0.72768, 0.47068, 0.35724, 0.84726), ('O12', 'O', 0.77959, 0.68134, 0.66644, 0.83261),
         ('O13', 'O', 0.39966, 0.74309, 0.98064, 0.49730), ('O14', 'O', 0.27497, 0.79293, 0.76886, 0.79641)]]),
    ('Periclase', 'F m -3 m', (4.2112, 4.2112, 4.2112, 90, 90, 90), 'aaa', 4.0e-3,
     [('Mg', 'MG', 0.0, 0.0, 0.0, 0.30, 1 / 48, (0, 0, 0)), ('O', 'O', 0.5, 0.5, 0.5, 0.40, 1 / 48, (0, 0, 0))]),
    ('Fluorite', 'F m -3 m', (5.4626, 5.4626, 5.4626, 90, 90, 90), 'aaa', 3.0e-3,
     [('Ca', 'CA', 0.0, 0.0, 0.0, 0.45, 1 / 48, (0, 0, 0)), ('F', 'F', 0.25, 0.25, 0.25, 0.65, 1 / 24, (0, 0, 0))]),
    ('Zincite', 'P 63 m c', (3.2498, 3.2498, 5.2066, 90, 90, 120), 'aac', 4.0e-3,
     # a polar axis: the first atom's z holds the origin
     [('Zn', 'ZN', 1 / 3, 2 / 3, 0.0, 0.50, 1 / 6, (0, 0, 0)), ('O', 'O', 1 / 3, 2 / 3, 0.382, 0.55, 1 / 6, (0, 0, 1))]),
    ('Calcite', 'R -3 c', (4.990, 4.990, 17.062, 90, 90, 120), 'aac', 3.0e-3,
     [('Ca', 'CA', 0.0, 0.0, 0.0, 0.55, 1 / 6, (0, 0, 0)), ('C', 'C', 0.0, 0.0, 0.25, 0.50, 1 / 6, (0, 0, 0)),
      ('O', 'O', 0.2578, 0.0, 0.25, 0.80, 0.5, (1, 0, 0))]),
    ('Forsterite', 'P n m a', (10.20, 5.98, 4.76, 90, 90, 90), 'abc', 2.0e-3,
     [('Mg1', 'MG', 0.0, 0.0, 0.0, 0.45, 0.5, (0, 0, 0)), ('Mg2', 'MG', 0.2774, 0.25, 0.9915, 0.45, 0.5, (1, 0, 1)),
      ('Si', 'SI', 0.0937, 0.25, 0.4262, 0.30, 0.5, (1, 0, 1)), ('O1', 'O', 0.0915, 0.25, 0.7657, 0.50, 0.5, (1, 0, 1)),
      ('O2', 'O', 0.4474, 0.25, 0.2215, 0.50, 0.5, (1, 0, 1)), ('O3', 'O', 0.1628, 0.0331, 0.2777, 0.55, 1.0, (1, 1, 1))]),
    ('SrTiO3', 'P m -3 m', (3.9050, 3.9050, 3.9050, 90, 90, 90), 'aaa', 3.0e-3,
     [('Sr', 'SR', 0.0, 0.0, 0.0, 0.55, 1 / 48, (0, 0, 0)), ('Ti', 'TI', 0.5, 0.5, 0.5, 0.40, 1 / 48, (0, 0, 0)),
      ('O', 'O', 0.5, 0.5, 0.0, 0.60, 1 / 16, (0, 0, 0))]),
    ('Anglesite', 'P n m a', (8.4795, 5.3980, 6.9594, 90, 90, 90), 'abc', 1.0e-3,
     [('Pb', 'PB', 0.1878, 0.25, 0.1675, 1.40, 0.5, (1, 0, 1)), ('S', 'S', 0.0628, 0.25, 0.6839, 0.90, 0.5, (1, 0, 1)),
      ('O1', 'O', 0.9122, 0.25, 0.5933, 0.80, 0.5, (1, 0, 1)), ('O2', 'O', 0.1849, 0.25, 0.5391, 1.40, 0.5, (1, 0, 1)),
      ('O3', 'O', 0.0767, 0.0248, 0.8135, 0.80, 1.0, (1, 1, 1))]),
]


class Codes:
    def __init__(self, on):
        self.n, self.on = 0, on

    def new(self):
        if not self.on:
            return 0.0
        self.n += 1
        return 10.0 * self.n + 1.0


def control_file(fit):
    codes, prnd = Codes(fit), random.Random(11)
    L = [f'Ten-phase timing job, {"fit" if fit else "simulation"}',
         'NPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)', 'W_PAT   1.000',
         '!Nph Dum Ias Nre Cry Opt Aut', f'  10   {0 if fit else 1}   1   0   0   0   0',
         '!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int',
         f'   {0 if fit else 2}   7   0   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1',
         '!', '!File names of data(patterns) files', 'ten_obs' if fit else 'ten_dummy', '!',
         '!Mat Pcr NLI Rpa Sym Sho', '   0   0   0   0   0   0', '!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana',
         f'   0   0   0   0   0   0   0 {0 if fit else 10:3d}   0   0   0  !-> Patt#: 1',
         '! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1',
         ' 1.540560 1.544390  0.50000   70.000 12.0000  0.4286  0.0000  160.00    0.0000  0.0000',
         '!NCY  Eps  R_at  R_an  R_pr  R_gl', '  4  0.00  1.00  1.00  1.00  1.00',
         '!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1',
         f'  {THMIN:9.4f} {STEP:10.6f} {THMAX:10.4f}   0.000   0.000', '!', '@NPAR    !Number of refined parameters', '!',
         '!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1']
    L.append(f'  {0.008 if fit else 0.0:7.5f} {codes.new():6.1f}  0.00000    0.0  0.00000    0.0 0.000000    0.00   0')
    L.append('!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)')
    L.append('     150.000     -10.000       0.000       0.000       0.000       0.000')
    L.append(''.join(f'{codes.new():12.2f}' for _ in range(3)) + '        0.00        0.00        0.00')
    width_codes = [codes.new() for _ in WIDTHS]
    for ip, (title, group, cell, ties, scale, atoms) in enumerate(PHASES):
        L += ['!-------------------------------------------------------------------------------',
              f'!  Data for PHASE number: {ip + 1:3d}  ==> Current R_Bragg for Pattern#  1:     0.00',
              '!-------------------------------------------------------------------------------', title, '!',
              '!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More',
              f'{len(atoms):4d}   0   0   0   0   0   0          0.0000   0   0',
              '!Contributions (0/1) of this phase to the  1 patterns', ' 1',
              '!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1', '   0   7    0      0      0',
              '! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1',
              '  0.000  0.000  1.000  1.000  0.000  0.000  0.000', f'{group:24s} <--Space group symbol',
              '!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes']
        for lab, t, x, y, z, b, occ, free in atoms:
            xyz = [x, y, z]
            if fit:
                d = [prnd.uniform(-0.003, 0.003) for _ in range(3)]
                xyz = [v + (d[0] if f == 'x' else d[j] if f else 0.0) for j, (v, f) in enumerate(zip(xyz, free))]
                b += 0.25
            L.append(f'{lab:6s} {t:6s}{xyz[0]:9.5f}{xyz[1]:9.5f}{xyz[2]:9.5f}{b:9.5f} {occ:9.5f}   0   0   0    0')
            c = [0.0] * 3
            for j, f in enumerate(free):
                c[j] = c[0] if f == 'x' else codes.new() if f else 0.0
            L.append(f'              {c[0]:8.2f} {c[1]:8.2f} {c[2]:8.2f} {codes.new():8.2f}     0.00')
        L += ['!-------> Profile Parameters for Pattern #  1',
              '!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model',
              f' {scale:10.5E}   0.00000   0.00000   0.00000   0.00000   0.00000       0',
              f'{codes.new():12.5f}    0.000     0.000     0.000     0.000     0.000',
              '!       U         V          W           X          Y        GauSiz   LorSiz Size-Model',
              ''.join(f'{v:11.6f}' for v in WIDTHS) + '   0.000000   0.000000    0',
              ''.join(f'{v:11.3f}' for v in width_codes) + '      0.000      0.000',
              '!     a          b         c        alpha      beta       gamma      #Cell Info']
        L.append(''.join(f'{v * (1.0004 if fit and i < 3 else 1.0):11.6f}' for i, v in enumerate(cell)))
        cc = [0.0] * 6
        if ties == 'aaa':
            cc[0] = cc[1] = cc[2] = codes.new()
        elif ties == 'aac':
            cc[0] = cc[1] = codes.new()
            cc[2] = codes.new()
        else:
            cc[0], cc[1], cc[2] = codes.new(), codes.new(), codes.new()
            if ties == 'abcb':
                cc[4] = codes.new()
        L += [''.join(f'{v:11.5f}' for v in cc),
              '!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L',
              f'  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  {SL:7.5f}  {DL:7.5f}',
              '     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00']
    L += ['!  2Th1/TOF1    2Th2/TOF2  Pattern to plot', f'  {THMIN:10.3f} {THMAX:11.3f}       1']
    return '\n'.join(L).replace('@NPAR', f'{codes.n:8d}') + '\n', codes.n


folder = sys.argv[1] if len(sys.argv) > 1 else '.'
os.makedirs(folder, exist_ok=True)
# six heading lines, then the first point (the simulation takes the range of the control file)
open(os.path.join(folder, 'ten_dummy.dat'), 'w').write('1\n2\n3\n4\n5\n6\n' + f'{THMIN:.1f} 1.0 1.0\n')
open(os.path.join(folder, 'ten_sim.pcr'), 'w').write(control_file(False)[0])
text, n = control_file(True)
open(os.path.join(folder, 'ten_fit.pcr'), 'w').write(text)
open(os.path.join(folder, 'corvalin.dim'), 'w').write('MaxPOINT = 150000 ! points\nMaxREFLX = 40000 ! reflections\n'
                                                    'MaxPARAM = 500 ! parameters\nMaxOVERL = 4096 ! overlap\n')
print(n, 'parameters')
