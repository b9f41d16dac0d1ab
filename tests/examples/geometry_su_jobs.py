"""Small constant-wavelength neutron jobs for the derived-number checks: a table of phases (cubic,
tetragonal, two hexagonal, monoclinic), each simulated by crvk (Job 3), given Poisson noise from a fixed
seed and refined (Job 1) with the inverse matrix listed (Mat 3), the distance listing (Jdi 3) and the
CIFs (Rpa -1).

A job is a phase, the items it refines and the order their parameters are numbered in (so that the
cell can be parameter 1, 5 or 12), optionally with the cell fixed.
"""
import os
import subprocess

import numpy as np

# label, type, x, y, z, B, occupancy (site multiplicity over the general one); per coordinate a tie:
# None (fixed), or (name, multiplier) of the parameter it follows.
PHASES = {
    'ceo2': dict(sg='F m -3 m', cell=(5.4113, 5.4113, 5.4113, 90, 90, 90), lattice='cubic', bvs=('CE+4', 'O-2'),
                 atoms=[('Ce', 'CE', 0, 0, 0, 0.35, 4 / 192, (None, None, None)),
                        ('O', 'O', 0.25, 0.25, 0.25, 0.52, 8 / 192, (None, None, None))]),
    'tio2': dict(sg='P 42/m n m', cell=(4.5937, 4.5937, 2.9587, 90, 90, 90), lattice='tetragonal', bvs=('TI+4', 'O-2'),
                 atoms=[('Ti', 'TI', 0, 0, 0, 0.45, 2 / 16, (None, None, None)),
                        ('O', 'O', 0.3048, 0.3048, 0, 0.6, 4 / 16, (('xO', 1.0), ('xO', 1.0), None))]),
    'zno': dict(sg='P 63 m c', cell=(3.2498, 3.2498, 5.2066, 90, 90, 120), lattice='hexagonal', bvs=('ZN+2', 'O-2'),
                atoms=[('Zn', 'ZN', 1 / 3, 2 / 3, 0, 0.55, 2 / 12, (None, None, None)),
                       ('O', 'O', 1 / 3, 2 / 3, 0.382, 0.6, 2 / 12, (None, None, ('zO', 1.0)))]),
    # Ni on 6h (x, 2x, 1/4) of P 63/m m c, coded with the multipliers 0.5 and 1 (x = y / 2).
    'ni3sn': dict(sg='P 63/m m c', cell=(5.29, 5.29, 4.24, 90, 90, 120), lattice='hexagonal', bvs=None,
                  atoms=[('Sn', 'SN', 1 / 3, 2 / 3, 0.25, 0.5, 2 / 24, (None, None, None)),
                         ('Ni', 'NI', 0.8385, 0.6770, 0.25, 0.45, 6 / 24, (('yNi', 0.5), ('yNi', 1.0), None))]),
    'zro2': dict(sg='P 21/c', cell=(5.1505, 5.2116, 5.3173, 90, 99.23, 90), lattice='monoclinic', bvs=('ZR+4', 'O-2'),
                 atoms=[('Zr', 'ZR', 0.2754, 0.0395, 0.2083, 0.3, 1.0, (('xZr', 1.0), ('yZr', 1.0), ('zZr', 1.0))),
                        ('O1', 'O', 0.0700, 0.3317, 0.3447, 0.45, 1.0, (('xO1', 1.0), ('yO1', 1.0), ('zO1', 1.0))),
                        ('O2', 'O', 0.4496, 0.7569, 0.4792, 0.45, 1.0, (('xO2', 1.0), ('yO2', 1.0), ('zO2', 1.0)))]),
}

# The cell items each lattice refines: (slot, name) with slots 0..5 = a, b, c, alpha, beta, gamma.
CELL_ITEMS = {'cubic': [(0, 'a'), (1, 'a'), (2, 'a')],
              'tetragonal': [(0, 'a'), (1, 'a'), (2, 'c')],
              'hexagonal': [(0, 'a'), (1, 'a'), (2, 'c')],
              'monoclinic': [(0, 'a'), (1, 'b'), (2, 'c'), (4, 'beta')]}


def cell_parameters(lattice):
    return list(dict.fromkeys(n for _, n in CELL_ITEMS[lattice]))


def control_file(phase, fit, order, wdt=8.0, nback=2, cell_fixed=False, mat=3, counts=1.0):
    """The control file of phase: fit (Job 1, from a perturbed start) or simulate (Job 3). order: the
    parameter names in numbering order; names absent from it are not refined."""
    P = PHASES[phase]
    number = {name: i + 1 for i, name in enumerate(order)} if fit else {}

    def code(name, mult=1.0):
        n = number.get(name)
        return '%.2f' % (10 * n + mult) if n else '0.00'

    cell = list(P['cell'])
    zero, back, scale, W = 0.02, [300.0, 20.0] + [0.0] * 22, 0.5, 0.08
    if fit:
        if not cell_fixed:
            cell = [cell[0] + 0.0008, cell[1] + 0.0008, cell[2] - 0.0005, cell[3], cell[4] + (0.02 if P['lattice'] == 'monoclinic' else 0), cell[5]]
            if P['lattice'] != 'monoclinic':
                cell[1] = cell[0]
            if P['lattice'] == 'cubic':
                cell[2] = cell[0]
        zero, back[0], back[1], scale, W = 0.0, 290.0 * counts, 15.0 * counts, 0.475 * counts, 0.09
    L = ['%s neutrons 1.594 A (%s)' % (phase, 'fit' if fit else 'sim'), 'NPATT      1       1', 'W_PAT   1.000',
         '!Nph Dum Ias Nre Cry Opt Aut', '   1   0   0   0   0   0   0',
         '!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int',
         '   %d   7  -5   0   0   0   0   0   0   0   0   0   0   0' % (1 if fit else 3), '!',
         '!File names of data(patterns) files', 'obs.dat', '!', '!Mat Pcr NLI Rpa Sym Sho',
         '   %d   1   0  -1   0   0' % mat, '!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana',
         '   0   0   1   0   0   0   3  10   0   0   0', '!',
         '! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR',
         ' 1.594000 1.594000  0.00000   80.000 %7.4f  0.0000  0.0000  160.00    0.0000  0.0000' % wdt, '!',
         '!NCY  Eps  R_at  R_an  R_pr  R_gl', '  %d  0.02  1.00  1.00  1.00  1.00' % (40 if fit else 1),
         '!     Thmin       Step       Thmax    PSD    Sent0', '    10.0000   0.050000   150.0000   0.000   0.000',
         '!', '!', '%8d    !Number of refined parameters' % len(number), '!',
         '!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE',
         '  %8.5f %6s  0.00000    0.0  0.00000    0.0 1.594000    0.00   0' % (zero, code('zero')), '!',
         '!   Background coefficients/codes  (Chebychev polynomials)']
    for r in range(4):
        L.append(''.join('  %10.4f' % back[6 * r + i] for i in range(6)))
        L.append(''.join('  %10s' % (code('b%d' % (6 * r + i)) if 6 * r + i < nback else '0.00') for i in range(6)))
    L += ['!' + '-' * 79, '!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00', '!' + '-' * 79,
          phase, '!', '!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More',
          '   %d   0   0   0   0   0   0   %12.4f   0   1' % (len(P['atoms']), 100.0),
          '!Jvi Jdi Hel Sol Mom Ter  N_Domains', '   0   3   0   0   0   0      0',
          '!Contributions (0/1) of this phase to the  1 patterns', ' 1', '!Irf Npr Jtyp  Nsp_Ref Ph_Shift',
          '   0   7    %d      0      0' % (0 if fit else 2), '! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc',
          '  0.000  0.000  1.000  1.000  0.000  0.000  0.000', '!', '! Max_dst(dist) (angles)  Bond-Valence Calc.']
    if P['bvs']:
        L += ['      3.0000      3.0000        BVS', '!  N_cations   N_anions     Tolerance(%) / Name or cations/ and Anions',
              '       1           1                0.00', P['bvs'][0], P['bvs'][1]]
    else:
        L += ['      3.0000      3.0000']
    L += ['!', '!', '%-25s<--Space group symbol' % P['sg'],
          '!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes']
    for i, (lab, typ, x, y, z, B, occ, ties) in enumerate(P['atoms']):
        xyz = [x, y, z]
        if fit:  # a start off the truth for the refined coordinates
            xyz = [v + 0.002 * t[1] if t else v for v, t in zip(xyz, ties)]
        cx = [code(t[0], t[1]) if t else '0.00' for t in ties]
        cB = code('B%s' % lab)
        L += ['%-6s %-5s %9.5f %9.5f %9.5f %9.5f %9.5f   0   0   0    0' % (lab, typ, xyz[0], xyz[1], xyz[2], B + (0.1 if fit else 0), occ),
              '              %8s %8s %8s %8s %8s' % (cx[0], cx[1], cx[2], cB, code('occ' + lab))]
    cc = ['0.00'] * 6
    if not cell_fixed:
        for slot, name in CELL_ITEMS[P['lattice']]:
            cc[slot] = code(name)
    L += ['!-------> Profile Parameters for Pattern #  1',
          '!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model',
          ' %12.5E   0.00000   0.00000   0.00000   0.00000   0.00000       0' % scale,
          '  %10s    0.000     0.000     0.000     0.000     0.000' % code('scale'),
          '!       U         V          W           X          Y        GauSiz   LorSiz Size-Model',
          '    0.10000  -0.10000  %8.5f   0.000000   0.050000   0.000000   0.000000    0' % W,
          '      0.000      0.000   %8s      0.000      0.000      0.000      0.000' % code('W'),
          '!     a          b         c        alpha      beta       gamma      #Cell Info',
          '  %10.6f  %10.6f  %10.6f  %10.6f  %10.6f  %10.6f' % tuple(cell),
          '  ' + '  '.join('%10s' % c for c in cc),
          '!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L',
          '  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000',
          '     0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00',
          '!  2Th1/TOF1    2Th2/TOF2  Pattern to plot', '      10.000     150.000       1']
    return '\n'.join(L) + '\n'


def default_order(phase, cell_first=False, cell_fixed=False, nback=2, occupancy=False):
    """Zero, background, scale, the cell, coordinates, B, W; or the cell first."""
    P = PHASES[phase]
    cell = [] if cell_fixed else cell_parameters(P['lattice'])
    coords = list(dict.fromkeys(t[0] for a in P['atoms'] for t in a[7] if t))
    rest = ['B' + a[0] for a in P['atoms']] + ['W'] + (['occ' + P['atoms'][0][0]] if occupancy else [])
    head = ['zero'] + ['b%d' % i for i in range(nback)] + ['scale']
    return cell + head + coords + rest if cell_first else head + cell + coords + rest


def environment(crvk, home):
    corvalin = os.environ.get('CORVALIN') or os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin')
    return dict(os.environ, CORVALIN=corvalin, HOME=home)


def simulate(crvk, phase, work):
    """The noise-free profile of phase (x, y) from crvk's calculation mode."""
    sim = os.path.join(work, 'sim')
    os.makedirs(sim, exist_ok=True)
    x = np.arange(10, 150.0001, 0.05)
    with open(os.path.join(sim, 'obs.dat'), 'w') as f:
        f.write('XYDATA\n' + ''.join('%.4f 100.0 10.0\n' % v for v in x))
    with open(os.path.join(sim, 'job.pcr'), 'w') as f:
        f.write(control_file(phase, False, []))
    subprocess.run([crvk, 'job'], cwd=sim, env=environment(crvk, sim), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    yc = []
    for line in open(os.path.join(sim, 'job.prf')).read().splitlines()[4:]:
        p = line.split('\t')
        try:
            yc.append((float(p[0]), float(p[2])))
        except (ValueError, IndexError):
            pass
    return np.array(yc)


def write_noisy(profile, seed, path):
    y = np.random.default_rng(seed).poisson(profile[:, 1]).astype(float)
    with open(path, 'w') as f:
        f.write('XYDATA noisy\n' + ''.join('%.4f %.1f %.4f\n' % (a, b, np.sqrt(max(b, 1.0)))
                                           for a, b in zip(profile[:, 0], y)))


def fit(crvk, phase, profile, seed, work, order, **options):
    """Refines a noisy copy of profile (its counts times options' counts) in work; returns crvk's exit
    status."""
    os.makedirs(work, exist_ok=True)
    counts = options.get('counts', 1.0)
    write_noisy(profile * np.array([1.0, counts]), seed, os.path.join(work, 'obs.dat'))
    with open(os.path.join(work, 'job.pcr'), 'w') as f:
        f.write(control_file(phase, True, order, **options))
    return subprocess.run([crvk, 'job'], cwd=work, env=environment(crvk, work), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode
