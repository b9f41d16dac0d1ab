# Expected distance and angle su of structures whose parameters the symmetry ties (x = y on a site, a = b
# of the lattice, angles the lattice fixes), by first-order propagation with numpy: each structure is a
# function of its free parameters (the cell's written out by hand per crystal system, the coordinates'
# from cctbx's site constraints), every distance and angle is differentiated numerically with respect to
# them, and var = J diag(su^2) J^T. cctbx gives the symmetry operators and the site constraints only.
# Writes data/symmetry_su/<name>.tsl (the TSL kovalent reads, each coordinate's su the free parameter's
# times its factor, as the refinement writes them) and <name>.ref:
#   D centre neighbour distance su          (every image within Dmax of each atom)
#   A vertex end end angle su               (the angles of the triangles kovalent lists, at each vertex)
#   B atom sum su                           (bond-valence sum over the cation-anion neighbours within Dmax,
#                                            exp((d0 - d)/0.37) with the d0 kovalent lists for the pair)
# usage: /usr/bin/python3 symmetry_su_numpy.py   (from this folder)
import itertools
import math
import os

import numpy as np
from cctbx import crystal, sgtbx, uctbx

HERE = os.path.dirname(os.path.abspath(__file__))
# d0 of the cation with O-2, as kovalent lists them (Brown and Altermatt 1985; Al-O 1.620 of its table)
D0 = {'Mg': 1.693, 'Al': 1.620, 'Sn': 1.905, 'Zn': 1.704, 'Zr': 1.928}
OUT = os.path.join(HERE, 'data', 'symmetry_su')


def cubic(p):
    return (p[0], p[0], p[0], 90.0, 90.0, 90.0)


def tetragonal(p):
    return (p[0], p[0], p[1], 90.0, 90.0, 90.0)


def hexagonal(p):
    return (p[0], p[0], p[1], 90.0, 90.0, 120.0)


def rhombohedral(p):
    return (p[0], p[0], p[0], p[1], p[1], p[1])


def monoclinic_b(p):
    return (p[0], p[1], p[2], 90.0, p[3], 90.0)


def triclinic(p):
    return tuple(p[:6])


# name, space group (kovalent's symbol, cctbx's symbol), cell form, cell parameters with su (value,
# decimals, su), atoms (label, species, position, su of each free coordinate, decimals), Dmax, Dangl.
# An su written beside a coordinate the site fixes (spinel's Mg) stands for nothing.
STRUCTURES = [
    ('spinel', 'F d -3 m', 'F d -3 m :2', cubic, [(8.0832, 4, 0.0003)],
     [('Mg', 'Mg+2', (0.125, 0.125, 0.125), [], 5, 0.00005),
      ('Al', 'Al+3', (0.5, 0.5, 0.5), [], 5, 0.0),
      ('O', 'O-2', (0.26240, 0.26240, 0.26240), [0.00012], 5, 0.0)], 2.2, 2.2),
    ('corundum', 'R -3 c', 'R -3 c :H', hexagonal, [(4.7589, 4, 0.0002), (12.9910, 4, 0.0006)],
     [('Al', 'Al+3', (0.0, 0.0, 0.35216), [0.00003], 5, 0.0),
      ('O', 'O-2', (0.30624, 0.0, 0.25), [0.00012], 5, 0.0)], 2.1, 2.1),
    ('corundum_r', 'R -3 c :R', 'R -3 c :R', rhombohedral, [(5.1284, 4, 0.0002), (55.287, 3, 0.003)],
     [('Al', 'Al+3', (0.35216, 0.35216, 0.35216), [0.00003], 5, 0.0),
      ('O', 'O-2', (0.25, 0.55624, -0.05624), [0.00012], 5, 0.0)], 2.1, 2.1),
    ('zincite', 'P 63 m c', 'P 63 m c', hexagonal, [(3.2498, 4, 0.0002), (5.2066, 4, 0.0003)],
     [('Zn', 'Zn+2', (1 / 3, 2 / 3, 0.0), [0.0], 5, 0.0),
      ('O', 'O-2', (1 / 3, 2 / 3, 0.3819), [0.0004], 5, 0.0)], 2.1, 2.1),
    ('baddeleyite', 'P 1 21/c 1', 'P 1 21/c 1', monoclinic_b,
     [(5.1505, 4, 0.0003), (5.2116, 4, 0.0003), (5.3173, 4, 0.0003), (99.230, 3, 0.004)],
     [('Zr', 'Zr+4', (0.2754, 0.0395, 0.2083), [0.0002, 0.0002, 0.0002], 4, 0.0),
      ('O1', 'O-2', (0.0700, 0.3317, 0.3477), [0.0015, 0.0016, 0.0014], 4, 0.0),
      ('O2', 'O-2', (0.4496, 0.7569, 0.4792), [0.0015, 0.0013, 0.0016], 4, 0.0)], 2.4, 2.4),
    ('cassiterite', 'P 42/m n m', 'P 42/m n m', tetragonal, [(4.7374, 4, 0.0003), (3.1864, 4, 0.0002)],
     [('Sn', 'Sn+4', (0.0, 0.0, 0.0), [], 5, 0.0),
      ('O', 'O-2', (0.3056, 0.3056, 0.0), [0.0004], 4, 0.0)], 2.2, 2.2),
    # small su: angles of 100 degrees and more with two su digits at four decimals ("109.4712(20)")
    ('triclinic', 'P -1', 'P -1', triclinic,
     [(5.1505, 5, 0.00004), (5.2116, 5, 0.00005), (5.3173, 5, 0.00004), (90.512, 4, 0.0009), (99.230, 4, 0.0008),
      (89.705, 4, 0.0007)],
     [('Zr', 'Zr+4', (0.27540, 0.03950, 0.20830), [0.000004, 0.000004, 0.000004], 6, 0.0),
      ('O1', 'O-2', (0.07000, 0.33170, 0.34770), [0.000005, 0.000004, 0.000004], 6, 0.0),
      ('O2', 'O-2', (0.44960, 0.75690, 0.47920), [0.000004, 0.000005, 0.000004], 6, 0.0)], 2.7, 2.7),
]


def text(v, dec, su):
    """v with dec decimals and su in units of the last decimal (none for su 0)."""
    s = '%.*f' % (dec, v)
    n = int(round(su * 10 ** dec))
    return s + ('(%d)' % n if n > 0 else '')


def write_one(name, spgr, cctbx_symbol, form, cellp, atoms, dmax, dangl):
    sg = sgtbx.space_group_info(cctbx_symbol).group()
    cs = crystal.symmetry(unit_cell=form([c[0] for c in cellp]), space_group=sg)
    sps = cs.special_position_settings()
    # the free parameters: the cell's, then each atom's independent coordinates
    p0, su, builders = [c[0] for c in cellp], [c[2] for c in cellp], []
    lines = ['Title %s: symmetry-tied su' % name, 'Spgr %s' % spgr]
    cell0 = form(p0)
    written = []
    # the TSL cell: a value that follows a free parameter with that parameter's su, a fixed one without
    cell_text = []
    for k in range(6):
        text_k = '%.4f' % cell0[k]
        for j, c in enumerate(cellp):
            moved = form([c2[0] + (1e-3 if i == j else 0.0) for i, c2 in enumerate(cellp)])
            if abs(moved[k] - cell0[k]) > 1e-9:
                text_k = text(cell0[k], c[1], c[2])
        cell_text.append(text_k)
    lines.append('Cell ' + ' '.join(cell_text))
    for lab, species, x, sx, dec, fixed_su in atoms:
        ss = sps.site_symmetry(x)
        con = ss.site_constraints()
        ind = list(con.independent_params(all_params=x))
        assert len(ind) == len(sx), (name, lab, len(ind))
        off = len(p0)
        p0 += ind
        su += sx
        builders.append((lab, off, len(ind), con))
        # the su of each coordinate: the free parameters' through the factors of the constraint
        J = np.zeros((3, len(ind)))
        for j in range(len(ind)):
            h = [0.0] * len(ind)
            h[j] = 1e-4
            a = np.array(con.all_params(independent_params=[v + hh for v, hh in zip(ind, h)]))
            b = np.array(con.all_params(independent_params=ind))
            J[:, j] = (a - b) / 1e-4
        sxyz = np.sqrt((J ** 2) @ np.array(sx) ** 2)
        xs = [text(x[i], dec, sxyz[i] if sxyz[i] > 0 else fixed_su) for i in range(3)]
        lines.append('Atom %-4s %-5s %s  0.5  0' % (lab, species, '  '.join(xs)))
    lines += ['DISTANCE', 'DMAX %.2f %.2f' % (dmax, dangl)]
    written.append('\n'.join(lines) + '\n')

    ops = [(np.array(op.r().as_double()).reshape(3, 3), np.array(op.t().as_double())) for op in sg.all_ops()]
    ncell = len(cellp)

    def structure(p):
        uc = uctbx.unit_cell(form(p[:ncell]))
        M = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
        xyz = [np.array(con.all_params(independent_params=list(p[off:off + n]))) for _, off, n, con in builders]
        return M, xyz

    M0, X0 = structure(p0)
    # the images within dmax of each atom, kept by (atom, operator, translation) for the derivatives
    neigh = []
    for i, xi in enumerate(X0):
        for k, xk in enumerate(X0):
            seen = []
            for R, t in ops:
                z0 = R @ xk + t
                for n in itertools.product(range(-3, 4), repeat=3):
                    z = z0 + np.array(n)
                    d = np.linalg.norm(M0 @ (z - xi))
                    if 0.001 < d <= dmax and not any(np.allclose(z, s, atol=1e-6) for s in seen):
                        seen.append(z)
                        neigh.append((i, k, R, t + np.array(n)))
    P0 = np.array(p0, dtype=float)
    S = np.diag(np.array(su, dtype=float) ** 2)

    def jacobian(f):
        g = np.zeros(len(P0))
        for j in range(len(P0)):
            h = 1e-6 * max(1.0, abs(P0[j]))
            a, b = P0.copy(), P0.copy()
            a[j] += h
            b[j] -= h
            g[j] = (f(a) - f(b)) / (2 * h)
        return g

    def point(p, i, k=None, R=None, t=None):
        M, X = structure(p)
        return M @ (X[i] if k is None else R @ X[k] + t)

    ref = set()
    by_centre = {}
    for (i, k, R, t) in neigh:
        f = lambda p: np.linalg.norm(point(p, k, k, R, t) - point(p, i))
        g = jacobian(f)
        d, s = f(P0), math.sqrt(g @ S @ g)
        ref.add('D %s %s %.5f %.6f' % (builders[i][0], builders[k][0], d, s))
        if d <= dangl:
            by_centre.setdefault(i, []).append((k, R, t))

    # bond-valence sums: the cation-anion neighbours of each atom within Dmax, moving with the parameters
    species = [a[1] for a in atoms]
    for i in range(len(atoms)):
        bonds = [(k, R, t) for (c, k, R, t) in neigh if c == i and ('+' in species[i]) != ('+' in species[k])]
        cation = [i if '+' in species[i] else k for (k, R, t) in bonds]
        d0 = [D0[builders[c][0].rstrip('0123456789')] for c in cation]

        def bvs(p, bonds=bonds, d0=d0, i=i):
            return sum(math.exp((d0[n] - np.linalg.norm(point(p, k, k, R, t) - point(p, i))) / 0.37)
                       for n, (k, R, t) in enumerate(bonds))
        g = jacobian(bvs)
        ref.add('B %s %.4f %.6f' % (builders[i][0], bvs(P0), math.sqrt(g @ S @ g)))

    def angle(p, v, e1, e2):
        a, b = e1(p) - v(p), e2(p) - v(p)
        c = np.dot(a, b) / (np.linalg.norm(a) * np.linalg.norm(b))
        return math.degrees(math.acos(max(-1.0, min(1.0, c))))

    for i, lst in by_centre.items():
        for u, w in itertools.combinations(lst, 2):
            C = lambda p: point(p, i)
            P = lambda p, u=u: point(p, u[0], *u)
            Q = lambda p, w=w: point(p, w[0], *w)
            if np.linalg.norm(P(P0) - Q(P0)) < 1e-4:
                continue
            for v, e1, e2, lv, l1, l2 in ((C, P, Q, i, u[0], w[0]), (P, C, Q, u[0], i, w[0]), (Q, C, P, w[0], i, u[0])):
                f = lambda p: angle(p, v, e1, e2)
                a = f(P0)
                # at 0 or 180 degrees the angle is an extremum: no first-order su
                s = 0.0 if a < 1e-3 or a > 180 - 1e-3 else math.sqrt(max(0.0, jacobian(f) @ S @ jacobian(f)))
                ends = sorted([builders[l1][0], builders[l2][0]])
                ref.add('A %s %s %s %.4f %.6f' % (builders[lv][0], ends[0], ends[1], a, s))
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + '.tsl'), 'w') as f:
        f.write(written[0])
    with open(os.path.join(OUT, name + '.ref'), 'w') as f:
        f.write('# %s: first-order su by numpy (symmetry_su_numpy.py); D centre neighbour d su, '
                'A vertex end end angle su, B atom bond-valence sum su\n' % name)
        for r in sorted(ref):
            f.write(r + '\n')


for s in STRUCTURES:
    write_one(*s)
