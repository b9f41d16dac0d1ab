#!/usr/bin/python3
"""Bond and angle su of crvk's geometry outputs against numpy's first-order propagation, over a table of
jobs: cubic CeO2 with the cell as parameter 1, 5 and 12 (codes 11, 51, 121), tetragonal rutile and
monoclinic ZrO2 with the cell refined and fixed, hexagonal ZnO, hexagonal Ni3Sn whose Ni (x, 2x, 1/4)
is coded x = y / 2 (multipliers 0.5 and 1), CeO2 with the occupancy of Ce (4a) refined and CeO2 with
10^4 times the counts (a cell su of a few 1e-6 A).

    check_geometry_su.py CRVK

Each job is simulated by crvk, given Poisson noise (fixed seed) and refined with the inverse matrix in the
listing (Mat 3). numpy takes the refined values and that covariance (the cell parameters in the units
they are listed in), the coordinates of the rewritten control file and the symmetry operators of the
distance CIF (checked against cctbx's group), and propagates every bond and angle of the distance CIF
(job_1_dis.cif) to first order by central differences; the CIF's su, the distance listing's (job_1.dis)
and the restraint file's angles (TSML_Restraints_1.tpcr) must equal it within the printed digit and 3 %.
An angle fixed by symmetry (numpy su below 1e-6 degrees) must be printed without su. job.sum shows
every refined atom item and cell length with its su (the listed one times the multiplier), never as 0.
Then a small
Monte Carlo: 40 noisy copies of the CeO2 pattern refined, the listed correlation of the zero shift with
the cell length against the correlation of the refined values.
"""
import os
import re
import sys
import tempfile
from fractions import Fraction

import numpy as np
from cctbx import sgtbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import geometry_su_jobs as G  # noqa: E402
from listed_covariance import listed_covariance  # noqa: E402

crvk = os.path.abspath(sys.argv[1])
failures = []

# name, phase, order options, cell fixed
JOBS = [('ceo2_code51', 'ceo2', {}, False),
        ('ceo2_code11', 'ceo2', {'cell_first': True}, False),
        ('ceo2_code121', 'ceo2', {'nback': 9}, False),
        ('tio2', 'tio2', {}, False),
        ('tio2_cell_fixed', 'tio2', {}, True),
        ('zno', 'zno', {}, False),
        ('ni3sn_multipliers', 'ni3sn', {}, False),
        ('zro2', 'zro2', {}, False),
        ('zro2_cell_fixed', 'zro2', {}, True),
        ('ceo2_occupancy', 'ceo2', {'occupancy': True}, False),
        ('ceo2_counts_1e4', 'ceo2', {'counts': 1.0e4}, False)]


def operator(text):
    """Rotation and translation of an operator text such as '-x+y,y,z+1/2'."""
    R, t = np.zeros((3, 3)), np.zeros(3)
    for i, part in enumerate(text.replace(' ', '').split(',')):
        for sign, term in re.findall(r'([+-]?)([^+-]+)', part):
            s = -1 if sign == '-' else 1
            if term in 'xyz':
                R[i, 'xyz'.index(term)] += s
            else:
                t[i] += s * float(Fraction(term))
    return R, t


def cif_operators(path):
    lines = open(path).read().splitlines()
    i = next(k for k, l in enumerate(lines) if '_symmetry_equiv_pos_as_xyz' in l)
    ops = []
    for l in lines[i + 1:]:
        l = l.strip()
        if not l.startswith("'"):
            break
        ops.append(operator(l.strip("'")))
    return ops


def same_group(ops, symbol):
    """The CIF's operators are the group cctbx builds from the symbol (as a set, translations mod 1)."""
    def key(R, t):
        return tuple(np.rint(R).astype(int).ravel()) + tuple(np.rint((t % 1.0) * 24).astype(int) % 24)
    g = sgtbx.space_group_info(symbol).group()
    ref = {key(np.array(o.r().as_double()).reshape(3, 3), np.array(o.t().as_double())) for o in g.all_ops()}
    return {key(R, t) for R, t in ops} == ref


def metric(cell):
    a, b, c = cell[:3]
    al, be, ga = np.radians(cell[3:])
    return np.array([[a * a, a * b * np.cos(ga), a * c * np.cos(be)],
                     [a * b * np.cos(ga), b * b, b * c * np.cos(al)],
                     [a * c * np.cos(be), b * c * np.cos(al), c * c]])


def control_coordinates(pcr, labels):
    lines = open(pcr).read().splitlines()
    xyz = {}
    for l in lines:
        f = l.split()
        if f and f[0] in labels and len(f) >= 7:
            try:
                xyz[f[0]] = np.array([float(v) for v in f[2:5]])
            except ValueError:
                pass
    return xyz


def model(phase, names, p):
    """Cell and fractional coordinates for the parameter vector p (names as listed)."""
    P = G.PHASES[phase]
    k = {nm.split('_ph')[0].split('_pat')[0]: i for i, nm in enumerate(names)}
    cell = list(P['base_cell'])
    lat = P['lattice']
    if 'Cell_A' in k:
        cell[0] = p[k['Cell_A']]
        if lat in ('cubic', 'tetragonal', 'hexagonal'):
            cell[1] = cell[0]
        if lat == 'cubic':
            cell[2] = cell[0]
    for key, slot in (('Cell_B', 1), ('Cell_C', 2), ('Cell_E', 4)):
        if key in k:
            cell[slot] = p[k[key]]
    at = {}
    for lab, typ, x, y, z, B, occ, ties in P['atoms']:
        v = P['base_xyz'][lab].copy()
        for i, t in enumerate(ties):
            if t:
                # the parameter is listed under the name of its first item; the covariance is the
                # parameter's, which moves each item by its multiplier
                name = '%s_%s' % ('XYZ'[P['first_item'][t[0]][1]], P['first_item'][t[0]][0])
                v[i] += t[1] * (p[k[name]] - P['p0'][k[name]])
        at[lab] = v
    return cell, at


def propagate(phase, names, values, C, f):
    J = np.zeros(len(values))
    for i in range(len(values)):
        h = 1e-5 * max(abs(values[i]), 1e-2)
        pp, pm = values.copy(), values.copy()
        pp[i] += h
        pm[i] -= h
        J[i] = (f(model(phase, names, pp)) - f(model(phase, names, pm))) / (2 * h)
    return float(np.sqrt(max(J @ C @ J, 0.0))), f(model(phase, names, values))


def image(ops, at, label, code):
    n, t = code.split('_')
    R, tr = ops[int(n) - 1]
    return R @ at[label] + tr + np.array([int(c) - 5 for c in t])


def distance(cell, u, w):
    d = u - w
    return float(np.sqrt(d @ metric(cell) @ d))


def angle(cell, u, o, w):
    g = metric(cell)
    a, b = u - o, w - o
    return float(np.degrees(np.arccos(np.clip(a @ g @ b / np.sqrt(a @ g @ a) / np.sqrt(b @ g @ b), -1.0, 1.0))))


def su_of(text):
    m = re.match(r'(-?[\d.]+)(?:\((\d+)\))?$', text)
    v, s = m.group(1), m.group(2)
    d = len(v.split('.')[1]) if '.' in v else 0
    return float(v), (int(s) * 10.0 ** -d if s is not None else None), 10.0 ** -d


def compare(what, printed, ref, value, angle_value=False):
    # numpy's geometry comes from the control file's five decimals, the program's from its own values.
    v, su, ulp = su_of(printed)
    if abs(v - value) > max(ulp, 0.01 if angle_value else 2e-4):
        failures.append('%s: value %s, numpy %.6f' % (what, printed, value))
    if ref == 0.0:  # nothing refined moves it (a cell length with the cell fixed)
        if su:
            failures.append('%s: %s has an su where nothing refined moves it' % (what, printed))
        return
    if angle_value and abs(value - 180.0) < 0.01:
        return  # no first-order su at 180 degrees (arccos has no derivative there)
    if angle_value and ref < 1e-6:
        # Fixed by symmetry: no su, or one of the order of the float arithmetic (a site at 0.33333 for 1/3).
        if su is not None and su > 1e-5:
            failures.append('%s: %s has an su where symmetry fixes it' % (what, printed))
        elif su is not None and su == 0:
            failures.append('%s: %s prints su 0 for a value fixed by symmetry' % (what, printed))
        return
    if su is None or abs(su - ref) > 0.5 * ulp + 0.03 * ref:
        failures.append('%s: program %s, numpy first-order %.3g' % (what, printed, ref))


def check_summary(name, phase, work, names, su):
    """job.sum lists every refined atom item with the su of its parameter times its multiplier, in the
    last digits shown, never as 0 (a refined occupancy of a special position is a small number)."""
    P = G.PHASES[phase]
    summary = open(os.path.join(work, 'job.sum')).read()
    cell = re.findall(r'^\s{27}\s*(\d+\.\d+)\s+(\d+\.\d+)\s*$', summary.split('=> Cell parameters')[1], re.M)[:6]
    for i, key in ((0, 'Cell_A'), (1, 'Cell_B'), (2, 'Cell_C'), (4, 'Cell_E')):
        if key in names and i < len(cell):
            ref, (v, shown) = su[names.index(key)], cell[i]
            ulp = 10.0 ** -len(shown.split('.')[1])
            if float(shown) == 0 or abs(float(shown) - ref) > 0.5 * ulp + 0.03 * ref:
                failures.append('%s: job.sum cell %d %s %s, su %.3g' % (name, i + 1, v, shown, ref))
    text = summary.split('  Name      x     sx')[1].split('\n\n')[0]
    rows = {l.split()[0]: re.findall(r'(-?\d+\.\d+)\(\s*(\d+)\)', l) for l in text.splitlines()[1:] if l.strip()}
    for lab, typ, x, y, z, B, occ, ties in P['atoms']:
        items = [(ties[i], i) for i in range(3)] + [(('B' + lab, 1.0), 3), (('occ' + lab, 1.0), 4)]
        for tie, col in items:
            if not tie:
                continue
            key = {'B' + lab: 'Biso_' + lab, 'occ' + lab: 'Occ_' + lab}.get(tie[0])
            if key is None:
                key = '%s_%s' % ('XYZ'[P['first_item'][tie[0]][1]], P['first_item'][tie[0]][0])
            if key not in names:
                continue
            ref = abs(tie[1]) * su[names.index(key)]
            v, digits = rows[lab][col]
            ulp = 10.0 ** -len(v.split('.')[1])
            shown = int(digits) * ulp
            if shown == 0 or abs(shown - ref) > 0.5 * ulp + 0.03 * ref:
                failures.append('%s: job.sum %s column %d %s(%s), su %.3g' % (name, lab, col + 1, v, digits, ref))


def check_bond_valence(name, phase, names, values, C, ops, bonds, listing):
    """Each atom's bond-valence sum of the distance listing, sum of exp((d0 - d)/B0) over the bonds it
    lists (each one the CIF bond between the same atoms at that distance, within its last digit), against numpy: the value and
    its first-order su through the listed covariance (the bonds of a site move together)."""
    d0, b0 = (float(v) for v in re.search(r'd0=\s*([\d.]+)\s+B0=\s*([\d.]+)', listing).groups())
    blocks = listing.split(' => Bond-valence and coordination of atom: ')[1:]
    if not blocks:
        failures.append('%s: no bond-valence sums in the distance listing' % name)
    for block in blocks:
        atom = block.split()[0]
        listed = re.findall(r'^ \((\w+)\s*\)-\((\w+)\s*\) :\s*([\d.]+)\(', block, re.M)
        sums = re.search(r'Sums:\s+(\S+\(\s*\d+\))', block)
        if not listed or not sums:
            failures.append('%s: bond-valence block of %s without bonds or sum' % (name, atom))
            continue
        free = [(a2, s2) for a1, a2, d, s2 in bonds if a1 == atom]
        taken = []
        for _, a2, d in listed:
            # the nearest bond within the listed distance's last digit
            best, off = None, 2e-4 + 0.5 * 10.0 ** -len(d.split('.')[1])
            for i, (b, s2) in enumerate(free):
                if b != a2:
                    continue
                dd = abs(propagate(phase, names, values, C, lambda m: distance(
                    m[0], m[1][atom], image(ops, m[1], b, s2)))[1] - float(d))
                if dd <= off:
                    best, off = i, dd
            if best is not None:
                taken.append(free.pop(best))
            else:
                failures.append('%s: bond %s-%s %s of the bond-valence sum not in the CIF (%s)' % (name, atom, a2, d, [
                    '%.5f' % propagate(phase, names, values, C, lambda m: distance(m[0], m[1][atom], image(ops, m[1], b, s2)))[1]
                    for b, s2 in free if b == a2]))
        if len(taken) != len(listed):
            continue
        ref, value = propagate(phase, names, values, C, lambda m: sum(
            np.exp((d0 - distance(m[0], m[1][atom], image(ops, m[1], b, s2))) / b0) for b, s2 in taken))
        v, su, ulp = su_of(re.sub(r'\(\s+', '(', sums.group(1)))
        if abs(v - value) > ulp + 1e-3:
            failures.append('%s: bond-valence sum of %s %s, numpy %.5f' % (name, atom, sums.group(1), value))
        if su is None or (su == 0 and ref > 1e-6) or abs(su - ref) > 0.5 * ulp + 0.03 * ref:
            failures.append('%s: bond-valence sum of %s %s, numpy first-order su %.3g' % (name, atom, sums.group(1), ref))
        BVS_CHECKED.append((name, atom, sums.group(1), value, ref))


BVS_CHECKED = []


def check_job(name, phase, options, cell_fixed, profile, work):
    order = G.default_order(phase, cell_fixed=cell_fixed, **{k: v for k, v in options.items() if k != 'counts'})
    rc = G.fit(crvk, phase, profile, 7, work, order, nback=options.get('nback', 2), cell_fixed=cell_fixed,
               counts=options.get('counts', 1.0))
    if rc != 0:
        failures.append('%s: crvk exit %d' % (name, rc))
        return
    P = G.PHASES[phase]
    names, values, C = listed_covariance(os.path.join(work, 'job.out'))
    short = [nm.split('_ph')[0].split('_pat')[0] for nm in names]
    P['p0'] = values
    P['base_cell'] = [float(v) for v in re.findall(r'^\s*(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$',
                      open(os.path.join(work, 'job.pcr')).read().split('#Cell Info')[1], re.M)[0]]
    P['base_xyz'] = control_coordinates(os.path.join(work, 'job.pcr'), [a[0] for a in P['atoms']])
    # each tied parameter: the first item (atom, coordinate, multiplier) that names it in the listing
    P['first_item'] = {}
    for lab, typ, x, y, z, B, occ, ties in P['atoms']:
        for i, t in enumerate(ties):
            if t and t[0] not in P['first_item'] and '%s_%s' % ('XYZ'[i], lab) in short:
                P['first_item'][t[0]] = (lab, i, t[1])
    names = short
    check_summary(name, phase, work, short, np.sqrt(np.diag(C)))
    dis = os.path.join(work, 'job_1_dis.cif')
    ops = cif_operators(dis)
    if not same_group(ops, P['sg']):
        failures.append('%s: the operators of the distance CIF are not those of %s' % (name, P['sg']))
        return
    text = open(dis).read()
    bonds = re.findall(r'^(\w+)\s+(\w+)\s+([-\d.()]+)\s+(\d+_\d{3})\s+\?$', text, re.M)
    angles = re.findall(r'^(\w+)\s+(\w+)\s+(\w+)\s+([-\d.()]+)\s+(\d+_\d{3})\s+(\d+_\d{3})\s+\?$', text, re.M)
    if not bonds or not angles:
        failures.append('%s: no bonds or angles in the distance CIF' % name)
    printed = {}
    bond_su = []
    for a1, a2, d, s2 in bonds:
        ref, value = propagate(phase, names, values, C,
                               lambda m: distance(m[0], m[1][a1], image(ops, m[1], a2, s2)))
        compare('%s %s-%s %s' % (name, a1, a2, s2), d, ref, value)
        printed.setdefault(('d', value), set()).add(ref)
        bond_su.append((frozenset((a1, a2)), value, ref))
    fixed = refined = 0
    angle_su = []
    for a1, a2, a3, t, s1, s3 in angles:
        ref, value = propagate(phase, names, values, C,
                               lambda m: angle(m[0], image(ops, m[1], a1, s1), m[1][a2], image(ops, m[1], a3, s3)))
        compare('%s %s-%s-%s %s %s' % (name, a1, a2, a3, s1, s3), t, ref, value, True)
        angle_su.append((a2, frozenset((a1, a3)), value, ref))
        if ref < 1e-6:
            fixed += 1
        else:
            refined += 1
    # The distance listing: every distance with its su as in the CIF (4 or 5 decimals).
    listing = open(os.path.join(work, 'job_1.dis')).read()
    if P['bvs'] and not options.get('occupancy'):
        check_bond_valence(name, phase, names, values, C, ops, bonds, listing)
    for m in re.finditer(r'^\s+\d+\s+\d+\s+\d+\s+\(\s*(\w+)\s*\)-\(\s*(\w+)\s*\):\s*([\d.]+)\((\s*\d+)\)', listing, re.M):
        v, s = m.group(3), int(m.group(4))
        d = len(v.split('.')[1])
        refs = [r for (kind, val), rs in printed.items() for r in rs if kind == 'd' and abs(val - float(v)) <= 10.0 ** -d]
        if not refs:
            failures.append('%s: listing distance %s(%d) not in the CIF' % (name, v, s))
        elif not any(abs(s * 10.0 ** -d - r) <= 0.5 * 10.0 ** -d + 0.03 * r for r in refs):
            failures.append('%s: listing %s-%s %s(%d), numpy %s' % (name, m.group(1), m.group(2), v, s, sorted(refs)))
    # The restraint file: a distance (four decimals) has the su of the CIF's bond between the same
    # atoms; an angle (two decimals) that is one of the CIF's (same vertex, ends and value) has its su.
    # The file also lists the angles at the other corners of each triangle, which the CIF does not: one
    # of those may match a CIF angle by value alone, so a few per cent of the angles may disagree.
    tpcr = open(os.path.join(work, 'TSML_Restraints_1.tpcr')).read()
    checked = 0
    for m in re.finditer(r'^\s+(\w+)\s+(\w+)\s+\d+(?:\s+-?\d+\.\d+){3}\s+(\d+\.\d{4})\s+(\d+\.\d{4})\s*$', tpcr, re.M):
        ends, v, s = frozenset((m.group(1), m.group(2))), float(m.group(3)), float(m.group(4))
        same = [r for e, a, r in bond_su if e == ends and abs(v - a) <= 2e-4]
        checked += 1
        if not any(abs(s - r) <= 0.51e-4 + 0.03 * r for r in same):
            failures.append('%s: restraint distance %s-%s %.4f su %.4f, numpy %s' % (
                name, m.group(1), m.group(2), v, s, sorted(round(r, 5) for r in same)))
    matched = disagree = 0
    for m in re.finditer(r'^(\w+)\s+(\w+)\s+(\w+)\s+-?\d+\s+-?\d+(?:\s+-?\d+\.\d+){6}\s+([\d.]+)\s+([\d.]+)\s*$',
                         tpcr, re.M):
        ends, vertex = frozenset((m.group(1), m.group(3))), m.group(2)
        v, s = float(m.group(4)), float(m.group(5))
        same = [r for o, e, a, r in angle_su if o == vertex and e == ends and abs(v - a) <= 0.0051]
        if not same:
            continue
        matched += 1
        if not any(abs(s - r) <= 0.0051 + 0.03 * r for r in same):
            disagree += 1
            print('  restraint angle %s-%s-%s %.2f su %.2f, numpy %s' % (
                m.group(1), vertex, m.group(3), v, s, sorted(round(r, 3) for r in same)))
    checked += matched
    if disagree > 0.05 * matched:
        failures.append('%s: %d of %d restraint angles disagree with numpy' % (name, disagree, matched))
    if checked == 0:
        failures.append('%s: nothing of the restraint file checked' % name)
    print('%-20s %3d bonds, %3d angles (%d fixed by symmetry), %d restraints' % (
        name, len(bonds), len(angles), fixed, checked))


work = tempfile.mkdtemp(prefix='geometry_su_')
profiles = {}
for name, phase, options, cell_fixed in JOBS:
    if phase not in profiles:
        profiles[phase] = G.simulate(crvk, phase, os.path.join(work, phase))
    check_job(name, phase, options, cell_fixed, profiles[phase], os.path.join(work, name))


def correlation_sign(runs=40):
    """The listed correlation of the zero shift with the cell length (Mat 1) has the sign and, within 15
    points, the size of the correlation of the refined values over noisy copies of one pattern."""
    profile = profiles['ceo2']
    order = G.default_order('ceo2')
    refined, listed = [], []
    for seed in range(runs):
        w = os.path.join(work, 'mc', str(seed))
        if G.fit(crvk, 'ceo2', profile, 100 + seed, w, order, mat=1) != 0:
            failures.append('correlation run %d: crvk failed' % seed)
            return
        t = open(os.path.join(w, 'job.out')).read()
        v = {m.group(1): float(m.group(2)) for m in re.finditer(r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\(', t)}
        refined.append([v['Zero_pat1'], v['Cell_A_ph1_pat1']])
        m = re.search(r'Correlation of parameter: Zero_pat1\s+with: Cell_A_ph1_pat1\s+->\s+(-?\d+)%', t)
        if not m:
            failures.append('correlation run %d: no Zero-Cell_A line' % seed)
            return
        listed.append(int(m.group(1)))
    mc = 100 * np.corrcoef(np.array(refined).T)[0, 1]
    mean = float(np.mean(listed))
    print('Zero-Cell_A correlation: listed %.1f %%, Monte Carlo over %d runs %.1f %%' % (mean, runs, mc))
    if np.sign(mean) != np.sign(mc) or abs(mean - mc) > 15:
        failures.append('Zero-Cell_A: listed %.1f %%, Monte Carlo %.1f %%' % (mean, mc))


correlation_sign()
for n, atom, printed, value, ref in BVS_CHECKED:
    print('%-20s bond-valence sum %-4s %-12s numpy %.4f(%.4f)' % (n, atom, printed, value, ref))
for f in failures:
    print('FAIL', f)
sys.exit(1 if failures else 0)
