#!/usr/bin/python3
"""Numbers a model builds from its own parameters, end to end, against numpy on jobs of this file's own.

    check_derived_numbers.py CRVK ROOT KOVALENT

1. A TLS group (examples/rigid/tls.pcr simulated with other T and L, four screw terms on the lines of
   their names and one atom with a B of its own, tls_fit refined with Mat 3, Rpa -1):
   the CIF gives every group atom an aniso row and the body's centre S1 the U_eq of T, (T11+T22+T33)/3,
   with the first-order su of the listed covariance of T11, T22, T33; job.sum's B of S1 is 8 pi^2 U_eq;
   every atom's six U_ij and U_eq those of numpy's T + A L A^T at its place off the centre.
2. A rigid group simulated elsewhere than examples/rigid: the body's centre has the su of the refined
   origin in the CIF, every other group atom the position and su of numpy's rigid-body placement
   (origin + Rz(phi) Ry(theta) of its spherical vector turned by chi) under the listed covariance; a
   refined internal angle is listed in degrees in the final list, as in job.sum; a satellite group
   hanging from a body atom whose distance is refined: the scatter of 60 copies' origin and distance is
   their listed su; a Z-matrix molecule first in the atom list: the multiplicity of each of its atoms
   and the set-up's ATZ.
3. Coordinates built from two correlated symmetry modes (examples/modes, O2 z moved by both): their su in
   job.sum and the CIF the first-order propagation of the amplitudes' listed covariance.
   Their distances (More 1, Jdi 3), in two runs in one fresh folder on two patterns: each run's job_1.dis
   numpy's distances among the coordinates of that run's own job_1.tsl.
4. A magnetic mode along (0.5, 0.25, 0.4) of the cell axes (examples/magnetic/nucmag_modes with that
   mode, simulated at amplitude 1.5): |M| = |v| A, so its su is |M| su(A) / A exactly; Mn2 = -Mn1 by
   construction gives a magnetisation 0 with no su; Mn2 = +Mn1 (examples/magnetic/nucmag on code +21) a
   magnetisation whose su is the shared parameter's, times Ma / Rx, and, in the shipped cell and a
   monoclinic one, a module that is the length of the vector along the unit axes.
5. The synthetic rutile job refined against its own fitted profile with the sigmas of 10^4 times the counts: every volume, cell and profile pair of job.sum
   shows a non-zero su where job.out lists one, the volume with the CIF's digits; so does every triple
   value, shift, su of job.out's last cycle (su of 1.4e-7 to 2e-6 there).
6. The job as counted, run with its convergence cycle as NCY, writes one results block, the .sum of a
   run with one cycle more (but the cycle and time lines).
7. Corundum on hexagonal axes with 11 % of its Al sites empty (tests/examples/data/fit_statistics, the
   Al occupancy refined, one Poisson copy at 5.5 times the counts, so that its su is near 2.4 units of
   its third decimal): the bond-valence sums of Al and O in crvk's job_1.dis and in kovalent's run on
   crvk's job_1.tsl, against numpy's first-order propagation of the listed covariance of the cell, zAl,
   xO and the occupancy through the sums it forms from gemmi's symmetry operators.
"""
import os, re, shutil, subprocess, sys, tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from listed_covariance import listed_covariance  # noqa: E402

crvk, root, kovalent = (os.path.abspath(a) for a in sys.argv[1:4])
failures = []


def run(work, job):
    return subprocess.run([crvk, job], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def simulate_and_fit(w, sim, fit, obs=None):
    """Simulates job sim in w (a data file it names but never reads), then refines fit on its pattern
    (the data file obs, sim_obs.dat by default)."""
    open(os.path.join(w, sim + '.dat'), 'w').write('10.0 1.0 1.0\n')
    if run(w, sim):
        return failures.append(sim + ': simulation failed') or False
    shutil.copy(os.path.join(w, sim + '.sim'), os.path.join(w, obs or sim + '_obs.dat'))
    if run(w, fit):
        return failures.append(fit + ': refinement failed') or False
    return True


def edited_jobs(w, src, edits):
    """Each job of src written into w with its (old, new, count) replacements, each old found count times."""
    for job, reps in edits.items():
        t = open(os.path.join(src, job + '.pcr')).read()
        for old, new, count in reps:
            assert t.count(old) == count, (job, old)
            t = t.replace(old, new)
        open(os.path.join(w, job + '.pcr'), 'w').write(t)


def listed_parameter(w, job, name):
    """Value and su of the refined parameter whose name matches name in job.out's final list."""
    m = re.search(r'Parameter number\s+\d+ : %s\s+(\S+)\s*\(\s*\+/-\s*(\S+)\s*\)' % name,
                  open(os.path.join(w, job + '.out')).read())
    return (float(m.group(1)), float(m.group(2))) if m else (None, None)


def header_value(text, header, name, value):
    """The control file with the value under header's column name replaced."""
    L = text.split('\n')
    i = next(k for k, l in enumerate(L) if l.startswith(header))
    h, t = L[i][1:].split(), L[i + 1].split()
    t[h.index(name)] = value
    L[i + 1] = '   ' + '   '.join(t)
    return '\n'.join(L)


def su_of(text):
    """Value, su and last-digit unit of a v(s) text."""
    m = re.match(r'\s*(-?[\d.]+)(?:\(\s*(\d+)\))?', text)
    v = m.group(1)
    ulp = 10.0 ** -(len(v.split('.')[1]) if '.' in v else 0)
    return float(v), int(m.group(2)) * ulp if m.group(2) else 0.0, ulp


def close(what, printed, ref):
    v, su, ulp = su_of(printed)
    print('%-34s %-14s numpy %.4g' % (what, printed, ref))
    if abs(su - ref) > 0.5 * ulp + 0.05 * ref:
        failures.append('%s: %s, numpy first-order %.4g' % (what, printed, ref))


def frame_a(a, b, c, al, be, ga):
    """Crystal to Cartesian of the cell in its frame A: x along a, y in the ab plane, z along c*."""
    al, be, ga = np.radians([al, be, ga])
    cas = (np.cos(be) * np.cos(ga) - np.cos(al)) / (np.sin(be) * np.sin(ga))
    return np.array([[a, b * np.cos(ga), c * np.cos(be)], [0, b * np.sin(ga), -c * np.sin(be) * cas],
                     [0, 0, c * np.sin(be) * np.sqrt(1 - cas ** 2)]])


def rz(t):
    return np.array([[np.cos(t), -np.sin(t), 0], [np.sin(t), np.cos(t), 0], [0, 0, 1]])


def ry(t):
    return np.array([[np.cos(t), 0, np.sin(t)], [0, 1, 0], [-np.sin(t), 0, np.cos(t)]])


# examples/rigid: the cell, and each group atom's spherical coordinates (r, theta, phi in degrees)
RIGID_CELL = (7.0, 5.5, 8.8, 90.0, 104.0, 90.0)
RIGID_ATOMS = {'S1': (0.0, 0.0, 0.0), 'S2': (1.47, 0.0, 0.0), 'S3': (1.47, 109.47, 0.0),
               'S4': (1.47, 109.47, 120.0), 'S5': (1.47, 109.47, 240.0)}


def group_offset(theta, phi, chi, atom):
    """Cartesian offset of a group atom from the origin: Rz(phi) Ry(theta) of its vector turned by chi."""
    r, ta, pa = RIGID_ATOMS[atom]
    ta, pa = np.radians([ta, pa])
    u = r * np.array([np.sin(ta) * np.cos(pa + chi), np.sin(ta) * np.sin(pa + chi), np.cos(ta)])
    return rz(phi) @ ry(theta) @ u


def first_order(f, p0, C):
    """Value of f at p0 and the first-order su of each of its entries under the covariance C."""
    J = np.zeros((len(f(p0)), len(p0)))
    for i in range(len(p0)):
        h = 1e-6 * max(abs(p0[i]), 1e-3)
        e = np.zeros(len(p0))
        e[i] = h
        J[:, i] = (f(p0 + e) - f(p0 - e)) / (2 * h)
    return f(p0), np.sqrt(np.einsum('ij,jk,ik->i', J, C, J))


def close_value(what, printed, value, ref):
    """The value within its last printed digit and the su as close() wants it."""
    if abs(su_of(printed)[0] - value) > su_of(printed)[2]:
        failures.append('%s: %s, numpy value %.6f' % (what, printed, value))
    close(what, printed, ref)


def tls_group():
    w = tempfile.mkdtemp()
    src = os.path.join(root, 'examples', 'rigid')
    sim = open(os.path.join(src, 'tls.pcr')).read()
    for name, old, new in (('T11_S1', '0.012000', '0.016000'), ('T22_S1', '0.010000', '0.007000'),
                           ('L33_S1', '0.003000', '0.002000')):
        line = '%-20s%s      0.000000' % (name, old)
        assert sim.count(line) == 1, name
        sim = sim.replace(line, '%-20s%s      0.000000' % (name, new))
    fit = open(os.path.join(src, 'tls_fit.pcr')).read()
    fit = header_value(header_value(fit, '!Mat Pcr', 'Rpa', '-1'), '!Mat Pcr', 'Mat', '3')
    # Screw terms, fixed in both jobs, each on the line of its name (rad A).
    screw = {'S12': 0.003, 'S23': -0.002, 'S21': 0.001, 'S31': 0.0005}
    for name, value in screw.items():
        line = '%-20s0.000000      0.000000' % (name + '_S1')
        assert sim.count(line) == 1 and fit.count(line) == 1, name
        sim = sim.replace(line, '%-20s%.6f      0.000000' % (name + '_S1', value))
        fit = fit.replace(line, '%-20s%.6f      0.000000' % (name + '_S1', value))
    S = np.array([[0.0, screw['S12'], 0.0], [screw['S21'], 0.0, screw['S23']], [screw['S31'], 0.0, 0.0]])
    # S3 with a B of its own (fixed): it adds B / 8 pi^2 to the atom's U.
    own_b = {'S3': 1.0}
    line = 'S3     O       0.00000  0.00000  0.00000  0.00000  1.00000   1'
    assert sim.count(line) == 1 and fit.count(line) == 1
    sim = sim.replace(line, line.replace('0.00000  1.00000', '1.00000  1.00000'))
    fit = fit.replace(line, line.replace('0.00000  1.00000', '1.00000  1.00000'))
    open(os.path.join(w, 'tls.pcr'), 'w').write(sim)
    open(os.path.join(w, 'tls_fit.pcr'), 'w').write(fit)
    if not simulate_and_fit(w, 'tls', 'tls_fit'):
        return
    names, values, C = listed_covariance(os.path.join(w, 'tls_fit.out'))
    idx = [next(i for i, n in enumerate(names) if n.startswith(t + '_S1')) for t in ('T11', 'T22', 'T33')]
    ueq = values[idx].sum() / 3.0
    g = np.zeros(len(names))
    g[idx] = 1.0 / 3.0
    cif = open(os.path.join(w, 'tls_fit.cif')).read()
    row = re.search(r'^ S1 (\S+) (\S+) (\S+) (\S+) \S+ (\S+)', cif, re.M)
    if not row or row.group(5) != 'Uani':
        return failures.append('tls: S1 is not Uani in the CIF')
    if abs(su_of(row.group(4))[0] - ueq) > su_of(row.group(4))[2]:
        failures.append('tls: S1 U_eq %s, numpy %.5f' % (row.group(4), ueq))
    close('TLS S1 U_eq (CIF)', row.group(4), float(np.sqrt(g @ C @ g)))
    aniso = cif.split('_atom_site_aniso_type_symbol')[-1]
    # Every atom's U_ij: U = T + A L A^T + A S + S^T A^T (+ B / 8 pi^2 of its own B) at its Cartesian offset r from the
    # centre, A = [[0, z, -y], [-z, 0, x], [y, -x, 0]], in crystal axes U_ij = (O U O^T)_ij / (a*_i a*_j)
    # with O Cartesian to crystal; U_eq a third of the trace of U. T11, T22, T33 and L33 refined.
    O = np.linalg.inv(frame_a(*RIGID_CELL))
    star = np.linalg.norm(O, axis=1)
    tl = [names.index(t + '_S1_ph1_pat1') for t in ('T11', 'T22', 'T33', 'L33')]
    angles = np.radians([30.0, 45.0, 20.0])  # theta, phi, chi of tls.pcr, not refined

    def u_ij(atom):
        def f(p):
            x, y, z = group_offset(angles[0], angles[1], angles[2], atom)
            A = np.array([[0, z, -y], [-z, 0, x], [y, -x, 0]])
            U = np.diag(p[:3]) + A @ np.diag([0.003, 0.003, p[3]]) @ A.T + A @ S + S.T @ A.T
            U = U + np.eye(3) * own_b.get(atom, 0.0) / (8 * np.pi ** 2)
            B = O @ U @ O.T / np.outer(star, star)
            return np.array([B[0, 0], B[1, 1], B[2, 2], B[0, 1], B[0, 2], B[1, 2], np.trace(U) / 3.0])
        return first_order(f, values[tl], C[np.ix_(tl, tl)])

    for a in ('S1', 'S2', 'S3', 'S4', 'S5'):
        row = re.search(r'^ %s ((?:\S+ ){6})' % a, aniso, re.M)
        eq = re.search(r'^ %s \S+ \S+ \S+ (\S+) ' % a, cif, re.M)
        if not row or not eq:
            failures.append('tls: no aniso row or U_eq for %s' % a)
            continue
        U, sU = u_ij(a)
        for k, (name, text) in enumerate(zip(('U11', 'U22', 'U33', 'U12', 'U13', 'U23', 'U_eq'), row.group(1).split() + [eq.group(1)])):
            close_value('TLS %s %s (CIF)' % (a, name), text, U[k], sU[k])
        B = re.search(r'^ %s +(?:\S+\(\s*\d+\)\s+){3}(\S+\(\s*\d+\))' % a, open(os.path.join(w, 'tls_fit.sum')).read(), re.M)
        if B:
            close_value('TLS %s B_eq (job.sum)' % a, B.group(1).replace(' ', ''), 8 * np.pi ** 2 * U[6], 8 * np.pi ** 2 * sU[6])
        else:
            failures.append('tls: no %s line in job.sum' % a)
    B = re.search(r'^ S1 +(?:\S+\(\s*\d+\)\s+){3}(\S+\(\s*\d+\))', open(os.path.join(w, 'tls_fit.sum')).read(), re.M)
    if not B:
        return failures.append('tls: no S1 line in job.sum')
    close('TLS S1 B_eq (job.sum)', B.group(1), 8 * np.pi ** 2 * float(np.sqrt(g @ C @ g)))
    if abs(su_of(B.group(1))[0] - 8 * np.pi ** 2 * ueq) > su_of(B.group(1))[2]:
        failures.append('tls: S1 B %s, numpy %.4f' % (B.group(1), 8 * np.pi ** 2 * ueq))


def rigid_group():
    """examples/rigid with the body simulated elsewhere (origin 0.58 0.37 0.22, chi 25): S1, the body's
    centre, is the refined origin, so its CIF su are the origin's listed su; every other group atom moves
    with the group and has a su."""
    w = tempfile.mkdtemp()
    src = os.path.join(root, 'examples', 'rigid')
    sim = open(os.path.join(src, 'rigid.pcr')).read()
    old = '0.60000  0.35000  0.20000 20.00000'
    assert sim.count(old) == 1
    open(os.path.join(w, 'rigid.pcr'), 'w').write(sim.replace(old, '0.58000  0.37000  0.22000 25.00000'))
    fit = header_value(open(os.path.join(src, 'rigid_fit.pcr')).read(), '!Mat Pcr', 'Rpa', '-1')
    open(os.path.join(w, 'rigid_fit.pcr'), 'w').write(header_value(fit, '!Mat Pcr', 'Mat', '3'))
    if not simulate_and_fit(w, 'rigid', 'rigid_fit'):
        return
    cif = open(os.path.join(w, 'rigid_fit.cif')).read()
    origin = [listed_parameter(w, 'rigid_fit', c + r'_RGB\S*')[1] for c in 'XYZ']
    rows = {m.group(1): m.group(2, 3, 4) for m in re.finditer(r'^ (S\d) (\S+) (\S+) (\S+) ', cif, re.M)}
    for c in range(3):
        close('rigid S1 %s (CIF)' % 'xyz'[c], rows['S1'][c], origin[c])
    # The other atoms at origin + F Rz(phi) Ry(theta) u(chi), F the cell's Cartesian to crystal: their
    # su the first-order propagation of the listed covariance of theta, phi, chi (radians) and the origin.
    names, values, C = listed_covariance(os.path.join(w, 'rigid_fit.out'))
    idx = [names.index(n + '_S1_ph1') for n in ('ThRGB', 'PhRGB', 'ChRGB', 'X_RGB', 'Y_RGB', 'Z_RGB')]
    p0 = values[idx] * np.array([np.pi / 180] * 3 + [1.0] * 3)
    F = np.linalg.inv(frame_a(*RIGID_CELL))
    sm = open(os.path.join(w, 'rigid_fit.sum')).read().split('==> ATOM PARAMETERS:')[-1]
    out = open(os.path.join(w, 'rigid_fit.out')).read().split('=> New parameters, shifts, and standard deviations')[-1]
    for a in ('S2', 'S3', 'S4', 'S5'):
        x, sx = first_order(lambda p: p[3:] + F @ group_offset(p[0], p[1], p[2], a), p0, C[np.ix_(idx, idx)])
        listed = re.search(r'^ %s\s+' % a + r'\s+'.join([r'(\S+\(\s*\d+\))'] * 3), sm, re.M).groups()
        # the last cycle's triples value, shift, su of the .out
        triple = re.search(r'^ %s\s+' % a + r'\s+'.join([r'(-?\d+\.\d+)'] * 9), out, re.M).groups()
        for c in range(3):
            close_value('rigid %s %s (CIF)' % (a, 'xyz'[c]), rows[a][c], x[c], sx[c])
            close_value('rigid %s %s (job.sum)' % (a, 'xyz'[c]), listed[c].replace(' ', ''), x[c], sx[c])
            close_value('rigid %s %s (job.out)' % (a, 'xyz'[c]), '%s(%d)' % (triple[3 * c], round(float(triple[3 * c + 2]) * 1e5)),
                        x[c], sx[c])


def rigid_internal_angle():
    """examples/rigid with S3's internal angle theta simulated at 110.2 degrees and refined (code 81): the
    final list of symbolic names gives it in degrees, as job.sum's rigid-body block, with the same su, and
    near the truth."""
    w = tempfile.mkdtemp()
    src = os.path.join(root, 'examples', 'rigid')
    theta = ('    1.47000 109.47000  0.00000\n                  0.00     0.00     0.00',
             '    1.47000 109.47000  0.00000\n                  0.00    81.00     0.00', 1)
    edited_jobs(w, src, {'rigid': [('    1.47000 109.47000  0.00000', '    1.47000 110.20000  0.00000', 1)],
                         'rigid_fit': [theta, ('       7    !Number of refined', '       8    !Number of refined', 1)]})
    if not simulate_and_fit(w, 'rigid', 'rigid_fit'):
        return
    t, st = listed_parameter(w, 'rigid_fit', r'TheIn_S3\S*')
    if t is None:
        return failures.append('rigid internal angle: no refined TheIn_S3 in the listing')
    sm = open(os.path.join(w, 'rigid_fit.sum')).read().split('Rigid Body parameters')[-1]
    row = re.search(r'^ S3\s+\S+\s+\S+\s+(\S+)\s+(\S+)', sm, re.M)
    print('%-34s %.5f(%.5f) job.sum %s(%s)' % ('rigid S3 theta (final list)', t, st, row.group(1), row.group(2)))
    if abs(t - float(row.group(1))) > 0.0011 or abs(st - float(row.group(2))) > 0.0011 or abs(t - 110.2) > 4 * st:
        failures.append('rigid internal angle: listed %.5f(%.5f), job.sum %s(%s), truth 110.2'
                        % (t, st, row.group(1), row.group(2)))


def satellite_group():
    """examples/rigid with a satellite group (C1, P6 2.01, hanging from S2 of the body) and S2's distance
    refined (code 81): the satellite moves with that distance, so its derivative enters the fit; over 60
    Poisson copies of the simulated pattern (fixed seeds) the scatter of the body's origin and of S2's
    distance is their listed su (0.75 to 1.33; without the derivative Z0 scattered 1.45 times its su)."""
    src = os.path.join(root, 'examples', 'rigid')
    sat = ('C1     PB      0.00000  0.00000  0.00000  0.60000  1.00000  2.01000  0.00000  0.00000  0\n'
           '                  0.00     0.00     0.00     0.00     0.00     0.00     0.00     0.00\n'
           '    1.30000 90.00000  0.00000  0.00000  0.00000  0.00000 %s  3.00000     1     0\n'
           '                  0.00     0.00     0.00     0.00     0.00     0.00 %8s\n')

    def job(sim):
        t = open(os.path.join(src, 'rigid%s.pcr' % ('' if sim else '_fit'))).read()
        t = t.replace('   6   0   0   4   0   0   0 ', '   7   0   0   4   0   0   0 ')
        if not sim:
            i, j = t.index('S2     O'), t.index('S3     O')
            t = t[:i] + t[i:j].replace('    1.47000  0.00000  0.00000\n                  0.00     0.00     0.00\n',
                                       '    1.50000  0.00000  0.00000\n                 81.00     0.00     0.00\n') + t[j:]
            t = t.replace('       7    !Number', '       9    !Number').replace('\nrigid_obs.dat\n', '\nobs.dat\n')
            t = t.replace('  15  0.10', '  25  0.01')
            t = header_value(t, '!Mat Pcr', 'Pcr', '0')
        else:
            t = header_value(t, '!Ipr Ppl', 'Prf', '3')
        return t.replace('!-------> Profile', sat % ('35.00000' if sim else '30.00000', '0.00' if sim else '91.00') +
                         '!-------> Profile', 1)

    w = tempfile.mkdtemp()
    open(os.path.join(w, 'rigid.pcr'), 'w').write(job(True))
    open(os.path.join(w, 'rigid.dat'), 'w').write('10.0 1.0 1.0\n')
    if run(w, 'rigid'):
        return failures.append('satellite group: simulation failed')
    xy = []
    for line in open(os.path.join(w, 'rigid.prf')).read().splitlines():
        p = line.split('\t')
        try:
            xy.append((float(p[0]), float(p[2])))
        except (ValueError, IndexError):
            pass
    xy = np.array(xy)
    names = ('X_RGB_S1_ph1', 'Y_RGB_S1_ph1', 'Z_RGB_S1_ph1', 'Dm_In_S2_ph1')
    values, sus = [], []
    fit = job(False)
    for k in range(60):
        d = os.path.join(w, 'c%02d' % k)
        os.mkdir(d)
        y = np.random.default_rng(3000 + k).poisson(xy[:, 1])
        open(os.path.join(d, 'obs.dat'), 'w').write(
            '%.6f %.6f %.6f copy\n' % (xy[0, 0], xy[1, 0] - xy[0, 0], xy[-1, 0]) +
            '\n'.join(' '.join('%d' % v for v in y[j:j + 8]) for j in range(0, len(y), 8)) + '\n')
        open(os.path.join(d, 'fit.pcr'), 'w').write(fit)
        if run(d, 'fit'):
            return failures.append('satellite group: copy %d failed' % k)
        got = [listed_parameter(d, 'fit', n) for n in names]
        if any(g[0] is None for g in got):
            return failures.append('satellite group: a parameter missing from the final list of copy %d' % k)
        values.append([g[0] for g in got])
        sus.append([g[1] for g in got])
    ratio = np.array(values).std(0, ddof=1) / np.array(sus).mean(0)
    print('%-34s %s' % ('satellite group scatter / su', ' '.join('%s %.2f' % (n.split('_S')[0], r) for n, r in zip(names, ratio))))
    for n, r in zip(names, ratio):
        if not 0.75 <= r <= 1.33:
            failures.append('satellite group: %s scatters %.2f times its listed su' % (n, r))


def molecule_sites():
    """A Z-matrix molecule (P6 4) first in the atom list of P 21/c (tests/examples/data/molecule): its atoms
    are placed before the cell content is counted, so job.sum gives each the multiplicity gemmi's operators
    give its refined position, and the set-up's suggested ATZ is the final one."""
    import gemmi
    w = tempfile.mkdtemp()
    for f in ('mol.pcr', 'mol.dat'):
        shutil.copy(os.path.join(root, 'tests', 'examples', 'data', 'molecule', f), w)
    if run(w, 'mol'):
        return failures.append('molecule: the run failed')
    ops = list(gemmi.SpaceGroup('P 1 21/c 1').operations())
    sm = open(os.path.join(w, 'mol.sum')).read().split('==> ATOM PARAMETERS:')[-1]
    for a in ('S1', 'S2', 'S3', 'S4', 'S5'):
        row = re.search(r'^ %s\s+(\S+\(\s*\d+\))\s+(\S+\(\s*\d+\))\s+(\S+\(\s*\d+\))\s+.*\s(\d+)\s*$' % a, sm, re.M)
        if not row:
            failures.append('molecule: no %s row in mol.sum' % a)
            continue
        x = [su_of(row.group(k).replace(' ', ''))[0] for k in (1, 2, 3)]
        images = {tuple(np.round(np.mod(op.apply_to_xyz(x), 1.0), 3) % 1.0) for op in ops}
        if int(row.group(4)) != len(images):
            failures.append('molecule: %s has multiplicity %s in mol.sum, gemmi %d' % (a, row.group(4), len(images)))
    out = open(os.path.join(w, 'mol.out')).read()
    start = float(re.search(r'suggested value of ATZ is\s+(\S+)', out).group(1))
    final = float(re.findall(r'ATZ:\s+(\S+)', open(os.path.join(w, 'mol.sum')).read())[-1])
    print('%-34s set-up %.2f final %.2f' % ('molecule ATZ', start, final))
    if abs(start - final) > 0.01 * final:
        failures.append('molecule: set-up ATZ %.2f, final %.2f' % (start, final))


def mode_structure():
    """examples/modes with mode 1 also moving O2 along z (coefficient -0.4): O2 z = z0 - 0.4 A1 + 0.125 A2,
    its su in job.sum's final structure and in the CIF the first-order propagation of the two amplitudes'
    listed covariance (they correlate through the shared coordinate)."""
    w = tempfile.mkdtemp()
    src = os.path.join(root, 'examples', 'modes')
    anchor = '   2  O2      GM2             0.000000  0.000000  1.000000    0.125000\n'
    extra = '   1  O2      GM1             0.000000  0.000000  1.000000   -0.400000\n'
    both = [('V_MODES    3', 'V_MODES    4', 1), (anchor, anchor + extra, 1)]
    edited_jobs(w, src, {'modes_sim': both, 'modes_fit': both + [('\n   0   1   0   0   0   0\n', '\n   3   1   0  -1   0   0\n', 1)]})
    if not simulate_and_fit(w, 'modes_sim', 'modes_fit', 'modes_obs.dat'):
        return
    names, values, C = listed_covariance(os.path.join(w, 'modes_fit.out'))
    g = np.zeros(len(names))
    g[names.index('GM1_1_ph1_pat1')] = -0.4
    g[names.index('GM2_2_ph1_pat1')] = 0.125
    ref = float(np.sqrt(g @ C @ g))
    final = open(os.path.join(w, 'modes_fit.sum')).read().split('FINAL ATOMS POSITIONS')[1]
    close('mode-built O2 z (job.sum)', re.search(r'Atom O2\s+\S+\s+\S+\s+\S+\s+(\S+)', final).group(1), ref)
    cif = re.search(r'^ O2 \S+ \S+ (\S+) ', open(os.path.join(w, 'modes_fit.cif')).read(), re.M)
    if cif:
        close('mode-built O2 z (CIF)', cif.group(1), ref)
    else:
        failures.append('modes_fit: no O2 row in the CIF')


def mode_distances():
    """examples/modes with More 1, Jdi 3 and Max_dst 4 A, run twice in one fresh folder on two patterns
    simulated with other amplitudes: each run's job_1.dis lists, atom by atom, numpy's distances up to
    Max_dst among the images (gemmi's operators of the group, the cells around) of the coordinates of that
    run's own job_1.tsl, whose atoms (and their su) it shows as read, and the second run's structure is
    not the first's."""
    import gemmi
    w = tempfile.mkdtemp()
    src = os.path.join(root, 'examples', 'modes')
    dmax = 4.0
    distances = [('   3   0   0   6   0   0   2          0.0000   0   0\n',
                  '   3   0   0   6   0   0   2          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n'
                  '   0   3   0   0   0   0      0\n', 1),
                 ('  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n',
                  '  0.000  0.000  1.000  1.000  0.000  0.000  0.000\n! Max_dst(dist) (angles)  Bond-Valence Calc.\n'
                  '      %.4f      3.0000\n' % dmax, 1)]
    edited_jobs(w, src, {'modes_sim': [], 'modes_fit': distances})
    if not simulate_and_fit(w, 'modes_sim', 'modes_fit', 'modes_obs.dat'):
        return
    runs = []
    for k in (1, 2):
        if k == 2:
            # other amplitudes simulated, the fit run again in the same folder from the first run's control file
            edited_jobs(w, w, {'modes_sim': [('GM1_1               0.080000', 'GM1_1               0.020000', 1),
                                             ('GM2_2              -0.120000', 'GM2_2              -0.050000', 1)]})
            if not simulate_and_fit(w, 'modes_sim', 'modes_fit', 'modes_obs.dat'):
                return
        tsl = open(os.path.join(w, 'modes_fit_1.tsl')).read()
        cell = [float(v) for v in re.search(r'^CELL\s+(.*)$', tsl, re.M).group(1).split()]
        atoms = {m.group(1): np.array([float(re.sub(r'\(.*', '', v)) for v in m.group(2).split()[:3]])
                 for m in re.finditer(r'^Atom\s+(\S+)\s+\S+\s+(.*)$', tsl, re.M)}
        M = frame_a(*cell)
        ops = list(gemmi.SpaceGroup(re.search(r'^SpGR\s+(.*?)\s*$', tsl, re.M).group(1)).operations())
        cells = np.array(list(np.ndindex(5, 5, 5))) - 2.0
        ref = {}
        for a, x in atoms.items():
            found = []
            for b, y in atoms.items():
                images = np.array([op.apply_to_xyz(list(y)) for op in ops])
                d = np.linalg.norm(((images[:, None, :] + cells[None]).reshape(-1, 3) - x) @ M.T, axis=1)
                found += [(b, v) for v in d[(d > 1e-3) & (d <= dmax)]]
            ref[a] = sorted(found)
        if not os.path.exists(os.path.join(w, 'modes_fit_1.dis')):
            return failures.append('mode distances, run %d: no modes_fit_1.dis' % k)
        dis = open(os.path.join(w, 'modes_fit_1.dis')).read()
        # the structure the listing says it read (with the su its distances carry) is that run's file
        shown = dis.split('Content of the Corvalin generated TSL file')[-1].split('PARVAL')[0]
        if re.findall(r'^\s*(Atom .*?)\s*$', shown, re.M) != re.findall(r'^(Atom .*?)\s*$', tsl, re.M):
            failures.append('mode distances, run %d: job_1.dis read atoms other than those of job_1.tsl' % k)
        listed = {a: [] for a in atoms}
        for m in re.finditer(r'^\s+\d+\s+\d+\s+\d+\s+\(\s*(\S+)\s*\)-\(\s*(\S+)\s*\):\s*([\d.]+)', dis, re.M):
            listed.setdefault(m.group(1), []).append((m.group(2), float(m.group(3))))
        worst = 0.0
        for a in atoms:
            got = sorted(listed[a])
            if [b for b, _ in got] != [b for b, _ in ref[a]]:
                return failures.append('mode distances, run %d, %s: job_1.dis %s, numpy %s' % (k, a, got, ref[a]))
            worst = max([worst] + [abs(u - v) for (_, u), (_, v) in zip(got, ref[a])])
        n = sum(len(v) for v in ref.values())
        print('%-34s run %d: %d distances, largest difference %.2g A' % ('mode distances (job_1.dis)', k, n, worst))
        if n == 0 or worst > 2e-4:
            failures.append('mode distances, run %d: %d distances, largest difference from numpy %.3g A' % (k, n, worst))
        runs.append(atoms)
    shift = max(float(np.max(np.abs(runs[0][a] - runs[1][a]))) for a in runs[0])
    print('%-34s %.4f' % ('mode structure moved by run 2', shift))
    if shift < 1e-3:
        failures.append('mode distances: the second run refined the first run\'s structure (largest shift %.2g)' % shift)


def magnetic_mode():
    w = tempfile.mkdtemp()
    src = os.path.join(root, 'examples', 'magnetic')
    mode = [(' 0.750000  0.000000  0.333333', ' 0.500000  0.250000  0.400000', 1),
            ('-0.750000  0.000000 -0.333333', '-0.500000 -0.250000 -0.400000', 1)]
    edited_jobs(w, src, {'nucmag_modes': mode + [('mGM1_1              1.000000', 'mGM1_1              1.500000', 1)],
                         'nucmag_modes_fit': mode})
    if not simulate_and_fit(w, 'nucmag_modes', 'nucmag_modes_fit'):
        return
    A, sA = listed_parameter(w, 'nucmag_modes_fit', r'mGM1\S*')
    s = open(os.path.join(w, 'nucmag_modes_fit.sum')).read().split('==> MAGNETIC MOMENT PARAMETERS:')[-1]
    row = re.search(r'^ Mn1\s+(?:\S+\s+\S+\s+){3}(\S+)\s+(\S+)', s, re.M)
    M, sM = float(row.group(1)), float(row.group(2))
    print('%-34s %.4f %.4f numpy %.4g' % ('mode moment |M| (job.sum)', M, sM, abs(M * sA / A)))
    if abs(sM - abs(M * sA / A)) > 0.00006 + 0.03 * abs(M * sA / A):
        failures.append('mode moment: |M| su %.4f, |M| su(A)/A %.4f' % (sM, abs(M * sA / A)))
    v = re.search(r'Vector Magnetization per unit cell:(.*)', s).group(1)
    if [su_of(x)[1] for x in re.findall(r'\S+\(\s*[\d.]+\)', v.replace('( ', '('))] != [0.0, 0.0, 0.0]:
        failures.append('mode moments: the magnetisation of Mn2 = -Mn1 has su: ' + v)


def ferromagnet():
    """examples/magnetic/nucmag with moments (2, 0, 1.5) and Mn2 = +Mn1 (code +21): the magnetisation Ma is Ma/Rx times the one
    refined Rx, its su Ma/Rx su(Rx) (the two atoms' su add, not in quadrature). In the shipped cell and in a monoclinic one
    (beta 110), the module is the length of Ma a/|a| + Mc c/|c|, with the su of the one refined Rx through it."""
    src = os.path.join(root, 'examples', 'magnetic')
    shipped = '   4.000000   4.000000   6.000000  90.000000  90.000000  90.000000'
    for beta in (90.0, 110.0):
        w = tempfile.mkdtemp()
        cell = [(shipped, shipped.replace('  90.000000  90.000000', '  90.000000 %10.6f' % beta, 1), 1)]
        edited_jobs(w, src, {
            'nucmag': cell + [('    -3.00000   0.00000  -2.00000', '     3.00000   0.00000   2.00000', 1),
                              ('     3.00000   0.00000   2.00000', '     2.00000   0.00000   1.50000', 2)],  # (2, 0, 1.5) muB
            'nucmag_fit': cell + [('    -2.50000   0.00000  -2.00000', '     2.50000   0.00000   2.00000', 1),
                                  ('      -21.00      0.00      0.00', '       21.00      0.00      0.00', 1)]})
        if not simulate_and_fit(w, 'nucmag', 'nucmag_fit'):
            return
        rx, srx = listed_parameter(w, 'nucmag_fit', r'Rx\S*Mn1\S*')
        if rx is None:
            return failures.append('ferromagnet: no refined Rx of Mn1 in the listing')
        text = open(os.path.join(w, 'nucmag_fit.sum')).read()
        v = re.findall(r'Vector Magnetization per unit cell:\s*(\S+)\(\s*(\S+)\)\s*(\S+)\(\s*\S+\)\s*(\S+)\(', text)[-1]
        ma, sma, mb, mc = float(v[0]), float(v[1]), float(v[2]), float(v[3])
        ref = abs(ma / rx) * srx
        print('%-34s %s(%s) numpy %.4g' % ('ferromagnet Ma (job.sum, beta %g)' % beta, v[0], v[1], ref))
        if abs(sma - ref) > 0.0005 + 0.05 * ref:
            failures.append('ferromagnet: Ma %s(%s), Ma/Rx su(Rx) %.4f' % (v[0], v[1], ref))
        m = re.findall(r'Module of Magnetization per unit cell:\s*(\S+)\(\s*(\S+)\)', text)[-1]
        cb = np.cos(np.radians(beta))
        module = np.sqrt(ma * ma + mb * mb + mc * mc + 2 * ma * mc * cb)
        smodule = abs((ma + mc * cb) / module * ma / rx) * srx
        print('%-34s %s(%s) numpy %.4f(%.4f)' % ('ferromagnet module (beta %g)' % beta, m[0], m[1], module, smodule))
        if abs(float(m[0]) - module) > 0.002 or abs(float(m[1]) - smodule) > 0.0005 + 0.05 * smodule:
            failures.append('ferromagnet, beta %g: module %s(%s), numpy %.4f(%.4f)' % (beta, m[0], m[1], module, smodule))


def rutile_sum():
    src = os.path.join(root, 'refine', 'console', 'tests', 'data', 'synthetic')
    w0, w = tempfile.mkdtemp(), tempfile.mkdtemp()
    for f in ('xray_rutile.pcr', 'xray_rutile.dat'):
        shutil.copy(os.path.join(src, f), w0)
    shutil.copy(os.path.join(src, 'xray_rutile.pcr'), w)
    if run(w0, 'xray_rutile'):
        return failures.append('rutile: refinement failed')
    # The fitted profile as the data, with the sigmas of ten thousand times the counts: the su of a
    # pattern of that many counts (a noise-free fit leaves them unscaled).
    dat = open(os.path.join(src, 'xray_rutile.dat')).read().split('\n')
    head = [l for l in dat[:8] if not re.match(r'^\s*[\d.]+\s+[\d.]+\s+[\d.]+\s*$', l)]
    rows = [l.split('\t') for l in open(os.path.join(w0, 'xray_rutile.prf')).read().split('\n')[4:]]
    body = ['%10.4f %12.3f %12.5f' % (float(r[0]), float(r[2]), 0.01 * np.sqrt(max(float(r[2]), 1.0)))
            for r in rows if len(r) >= 5 and r[0].strip()]
    open(os.path.join(w, 'xray_rutile.dat'), 'w').write('\n'.join(head + body) + '\n')
    pcr = header_value(open(os.path.join(w, 'xray_rutile.pcr')).read(), '!Mat Pcr', 'Rpa', '-1')
    open(os.path.join(w, 'xray_rutile.pcr'), 'w').write(header_value(pcr, '!NCY', 'NCY', '40'))
    if run(w, 'xray_rutile'):
        return failures.append('rutile x1e4: refinement failed')
    sm = open(os.path.join(w, 'xray_rutile.sum')).read()
    out = open(os.path.join(w, 'xray_rutile.out')).read()
    vol = re.search(r'Vol:\s*(\S+)\(\s*(\S+)\)', sm)
    cif = re.search(r'_cell_volume\s+(\S+)', open(os.path.join(w, 'xray_rutile.cif')).read()).group(1)
    print('%-34s %s(%s)  CIF %s' % ('rutile x1e4 volume (job.sum)', vol.group(1), vol.group(2), cif))
    v, s, ulp = su_of(cif)
    # the su shown, within half its own last digit of the CIF's
    if float(vol.group(2)) == 0 or abs(float(vol.group(2)) - s) > 0.5 * su_of(vol.group(2))[2] + ulp:
        failures.append('rutile x1e4: job.sum Vol %s(%s), CIF %s' % (vol.group(1), vol.group(2), cif))
    # Every pair "value su" of the .sum profile block whose .out sigma is not 0.
    listed = {m.group(1): float(m.group(3)) for m in re.finditer(
        r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\(\s*\+/-\s*(\S+)\s*\)', out)}
    block = sm.split('==> PROFILE PARAMETERS')[-1].split('BRAGG R-Factors')[0]
    pairs = re.findall(r'^(?: => [^:]*:|\s{20,})\s*(-?\d+\.\d+)\s+(\d+\.\d+)\s*$', block, re.M)
    values = {m.group(1): float(m.group(2)) for m in re.finditer(
        r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\(\s*\+/-\s*(\S+)\s*\)', out)}
    shown = 0
    for v, sv in pairs:
        ulp = 10.0 ** -len(v.split('.')[1])
        match = [k for k in listed if listed[k] > 0 and abs(values[k] - float(v)) <= 0.5 * ulp]
        if match and float(sv) == 0.0:
            failures.append('rutile x1e4: job.sum shows %s with su %s, job.out %s su %g' % (v, sv, match[0], listed[match[0]]))
        shown += bool(match)
    print('%-34s %d of the .sum pairs refined, each with its su' % ('rutile x1e4 .sum pairs', shown))
    if shown < 6:
        failures.append('rutile x1e4: only %d refined pairs found in job.sum' % shown)
    # Every triple value, shift, su of the last cycle's .out block whose value is a refined parameter's.
    last = out.split('=> CYCLE No.:')[-1].split('RELIABILITY FACTORS')[0]
    shown = 0
    for line in last.split('\n'):
        numbers = re.findall(r'-?\d+\.\d+(?:E[-+]\d+)?', line)
        if not numbers or len(numbers) % 3:
            continue
        for v, d, sv in zip(numbers[0::3], numbers[1::3], numbers[2::3]):
            ulp = 10.0 ** -len(v.split('.')[1].split('E')[0]) if 'E' not in v else 0.0
            match = [k for k in listed if listed[k] > 0 and abs(values[k] - float(v)) <= 0.5 * ulp + 1e-7 * abs(values[k])]
            if match and float(sv) == 0.0:
                failures.append('rutile x1e4: job.out triple %s %s %s, %s su %g' % (v, d, sv, match[0], listed[match[0]]))
            shown += bool(match)
    print('%-34s %d of the .out triples refined, each with its su' % ('rutile x1e4 .out triples', shown))
    if shown < 10:
        failures.append('rutile x1e4: only %d refined triples found in job.out' % shown)
    # One results block when the job (as counted) converges in its last allowed cycle.
    pcr0 = open(os.path.join(src, 'xray_rutile.pcr')).read()
    cyc = int(re.findall(r'=> Cycle:\s*(\d+)', open(os.path.join(w0, 'xray_rutile.sum')).read())[-1])
    texts = {}
    for n in (cyc, cyc + 1):
        wn = tempfile.mkdtemp()
        shutil.copy(os.path.join(src, 'xray_rutile.dat'), wn)
        open(os.path.join(wn, 'xray_rutile.pcr'), 'w').write(header_value(pcr0, '!NCY', 'NCY', str(n)))
        run(wn, 'xray_rutile')
        texts[n] = open(os.path.join(wn, 'xray_rutile.sum')).read()
    blocks = texts[cyc].count('RESULTS OF REFINEMENT')
    print('%-34s NCY %d: %d block(s), NCY %d: %d' % ('results written once', cyc, blocks, cyc + 1,
                                                      texts[cyc + 1].count('RESULTS OF REFINEMENT')))
    keep = lambda t: [l for l in t.split('\n') if not re.search(r'Date:|MaxCycle|PCR file code|CPU Time|minutes', l)]
    if blocks != 1 or keep(texts[cyc]) != keep(texts[cyc + 1]):
        failures.append('rutile: NCY %d gives %d results blocks, or a .sum other than at NCY %d' % (cyc, blocks, cyc + 1))


def bond_valence_chain():
    import gemmi
    w = tempfile.mkdtemp()
    src = os.path.join(root, 'tests', 'examples', 'data', 'fit_statistics')
    os.makedirs(os.path.join(w, 'sim'))
    sim = open(os.path.join(src, 'sim.pcr')).read()
    old = '0.35216   0.30000   0.33333'
    assert sim.count(old) == 1
    open(os.path.join(w, 'sim', 'job.pcr'), 'w').write(sim.replace(old, '0.35216   0.30000   0.29600'))
    open(os.path.join(w, 'sim', 'obs.dat'), 'w').write(
        'XYDATA\nT\nC\nI\nT\nX\n' + ''.join('%.4f 100.0 10.0\n' % v for v in np.arange(10, 150.0001, 0.05)))
    if run(os.path.join(w, 'sim'), 'job'):
        return failures.append('bond valence: simulation failed')
    xy = []
    for r in (l.split('\t') for l in open(os.path.join(w, 'sim', 'job.prf')).read().split('\n')):
        try:
            xy.append((float(r[0]), float(r[2])))
        except (ValueError, IndexError):
            pass
    xy = np.array(xy)
    y = np.random.default_rng(7).poisson(5.5 * xy[:, 1]).astype(float)
    open(os.path.join(w, 'obs.dat'), 'w').write('XYDATA\nTITLE r\nCOND\nINTER 1 1 0\nTEMP 300\nX Y SIGMA\n' + ''.join(
        '%.5f %.6g %.6g\n' % (a, b, np.sqrt(max(b, 1.0))) for a, b in zip(xy[:, 0], y)))
    fit = open(os.path.join(src, 'fit.pcr')).read()
    for old, new in (('      11    !Number', '      12    !Number'),
                     ('0.35316   0.40000   0.33333   0   0   0    0\n                  0.00     0.00    71.00    81.00     0.00',
                      '0.35316   0.40000   0.32000   0   0   0    0\n                  0.00     0.00    71.00    81.00   121.00')):
        assert fit.count(old) == 1, old
        fit = fit.replace(old, new)
    open(os.path.join(w, 'job.pcr'), 'w').write(fit)
    if run(w, 'job'):
        return failures.append('bond valence: refinement failed')
    names, values, C = listed_covariance(os.path.join(w, 'job.out'))
    idx = [names.index(n) for n in ('Cell_A_ph1_pat1', 'Cell_C_ph1_pat1', 'Z_Al_ph1', 'X_O_ph1', 'Occ_Al_ph1')]
    dis = open(os.path.join(w, 'job_1.dis')).read()
    d0, b0 = map(float, re.search(r'AL\+3 with type  2: O-2  d0=\s*(\S+)\s+B0=\s*(\S+)', dis).groups())
    ops = list(gemmi.SpaceGroup('R -3 c').operations())

    def sums(p):
        """Al and O sums: each bond exp((d0 - d)/b0) weighted by the neighbour's share of its site."""
        a, c, z, x, occ = p
        M = np.array([[a, -a / 2, 0], [0, a * np.sqrt(3) / 2, 0], [0, 0, c]])
        # the distinct sites of the orbit (a special position repeats), in the 27 cells around the first
        orbit = lambda f: np.unique(np.round(np.array([op.apply_to_xyz(list(f)) for op in ops]) % 1.0, 7) % 1.0, axis=0)
        images = lambda f: (orbit(f)[:, None, :] + np.array(list(np.ndindex(3, 3, 3)))[None] - 1.0).reshape(-1, 3)
        out = []
        for here, there, weight in (((0, 0, z), (x, 0, 0.25), 1.0), ((x, 0, 0.25), (0, 0, z), occ / (1.0 / 3.0))):
            d = np.linalg.norm((images(there) - np.array(here)) @ M.T, axis=1)
            d = d[(d > 0.1) & (d <= 3.0)]
            out.append(weight * float(np.sum(np.exp((d0 - d) / b0))))
        return np.array(out)

    p0 = values[idx]
    J = np.zeros((2, 5))
    for i in range(5):
        h = 1e-6 * max(abs(p0[i]), 1e-3)
        e = np.zeros(5)
        e[i] = h
        J[:, i] = (sums(p0 + e) - sums(p0 - e)) / (2 * h)
    ref = np.sqrt(np.einsum('ij,jk,ik->i', J, C[np.ix_(idx, idx)], J))
    crvk_sums = re.findall(r'Sums:\s+(\S+\(\s*\d+\))', dis)
    shutil.copy(os.path.join(w, 'job_1.tsl'), os.path.join(w, 'k.tsl'))
    subprocess.run([kovalent, 'k'], cwd=w, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    k_sums = re.findall(r'Sums:\s+(\S+\(\s*\d+\))', open(os.path.join(w, 'k.bvs')).read()) if os.path.exists(
        os.path.join(w, 'k.bvs')) else []
    occ = re.search(r'^Atom Al .* (\S+)\s*$', open(os.path.join(w, 'job_1.tsl')).read(), re.M).group(1)
    print('%-34s %s' % ('Al occupancy (job_1.tsl)', occ))
    if len(crvk_sums) != 2 or len(k_sums) != 2:
        return failures.append('bond valence: sums of job_1.dis %s, of kovalent %s' % (crvk_sums, k_sums))
    V = sums(p0)
    for who, found in (('job_1.dis', crvk_sums), ('kovalent', k_sums)):
        for k, atom in enumerate(('Al', 'O')):
            value, su, ulp = su_of(found[k].replace('( ', '(').replace('(  ', '('))
            print('%-34s %-14s numpy %.4f(%.4g)' % ('%s sum (%s)' % (atom, who), found[k], V[k], ref[k]))
            if abs(value - V[k]) > ulp or abs(su - ref[k]) > 0.5 * ulp + 0.15 * ref[k]:
                failures.append('bond valence: %s %s sum %s, numpy first-order %.4f(%.4g)' % (who, atom, found[k], V[k], ref[k]))


tls_group()
rigid_group()
rigid_internal_angle()
satellite_group()
molecule_sites()
mode_structure()
mode_distances()
magnetic_mode()
ferromagnet()
rutile_sum()
bond_valence_chain()
for f in failures:
    print('FAIL ' + f)
sys.exit(1 if failures else 0)
