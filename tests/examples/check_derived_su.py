#!/usr/bin/python3
"""Derived standard uncertainties against first-order propagation with the full covariance, in numpy.

    check_derived_su.py CRVK FOLDER

Runs crvk on FOLDER's pbso4 (examples/pbso4 refined, Jdi 3) and caf2 (cubic, one refined length) jobs,
both with Mat 3 (the inverse matrix in the listing) and Rpa -1 (CIF). The refined values, their
covariance (the listed inverse matrix, the cell parameters in the angstroms they are listed in) and the fixed
coordinates of the CIF give, by central differences in numpy, the su of the volume, of bonds and of
angles (one between two images of the same atom); the su the program wrote in the CIF files must equal
them within the printed digit. Needs the data files of examples/pbso4 (PBSO4.XRA, INST_XRY.PRM).
"""
import os, re, shutil, subprocess, sys, tempfile
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from listed_covariance import listed_covariance as covariance  # noqa: E402

crvk, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []


def run(job, extra):
    work = tempfile.mkdtemp()
    for f in os.listdir(folder):
        if f.startswith(job + '.'):
            shutil.copy(os.path.join(folder, f), work)
    for f in extra:
        shutil.copy(f, work)
    subprocess.run([crvk, job], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return work


def su_of(text):
    m = re.match(r'(-?[\d.]+)(?:\((\d+)\))?', text)
    v, s = m.group(1), m.group(2) or '0'
    d = len(v.split('.')[1]) if '.' in v else 0
    return int(s) * 10.0 ** -d, 10.0 ** -d


def check(what, printed, ref):
    su, ulp = su_of(printed)
    if abs(su - ref) > 0.5 * ulp + 0.03 * ref:
        failures.append(f'{what}: program {printed}, numpy first-order {ref:.3g}')
    print(f'{what:28s} program {printed:14s} numpy {ref:.4g}')


def propagation(names, values, C, build, f):
    """su of f(build(p)) with p the refined parameters as listed."""
    p0 = values.copy()
    J = np.zeros(len(p0))
    for i in range(len(p0)):
        h = 1e-6 * max(abs(p0[i]), 1e-3)
        pp, pm = p0.copy(), p0.copy()
        pp[i] += h
        pm[i] -= h
        J[i] = (f(build(pp)) - f(build(pm))) / (2 * h)
    return float(np.sqrt(J @ C @ J))


def geom(cell, x1, x0):
    return float(np.linalg.norm(np.asarray(cell) * (np.asarray(x1) - np.asarray(x0))))


def angle(cell, xa, xo, xb):
    u = np.asarray(cell) * (np.asarray(xa) - xo)
    w = np.asarray(cell) * (np.asarray(xb) - xo)
    return float(np.degrees(np.arccos(u @ w / np.linalg.norm(u) / np.linalg.norm(w))))


def cif_value(path, pattern):
    m = re.search(pattern, open(path).read(), re.M)
    if not m:
        failures.append(f'{path}: no line {pattern}')
        return '0(0)'
    return m.group(1)


# PbSO4 (P n m a): cell lengths, S, O1, O2 on the mirror (y = 1/4), O3 general; O3' = x, 1/2 - y, z.
ex = os.path.join(root, 'examples', 'pbso4')
w = run('pbso4', [os.path.join(ex, 'PBSO4.XRA'), os.path.join(ex, 'INST_XRY.PRM')])
names, values, C = covariance(os.path.join(w, 'pbso4.out'))
k = {nm: i for i, nm in enumerate(names)}


def pbso4(p):
    cell = [p[k['Cell_' + c + '_ph1_pat1']] for c in 'ABC']
    at = {a: np.array([p[k['X_%s_ph1' % a]], 0.25, p[k['Z_%s_ph1' % a]]]) for a in ('S', 'O1', 'O2')}
    at['O3'] = np.array([p[k['X_O3_ph1']], p[k['Y_O3_ph1']], p[k['Z_O3_ph1']]])
    at["O3'"] = np.array([at['O3'][0], 0.5 - at['O3'][1], at['O3'][2]])
    return cell, at


dis = os.path.join(w, 'pbso4_1_dis.cif')
check('PbSO4 volume', cif_value(os.path.join(w, 'pbso4.cif'), r'^_cell_volume\s+(\S+)'),
      propagation(names, values, C, pbso4, lambda m: float(np.prod(m[0]))))
check('PbSO4 S-O1', cif_value(dis, r'^S\s+O1\s+(\S+)\s+1_555'),
      propagation(names, values, C, pbso4, lambda m: geom(m[0], m[1]['O1'], m[1]['S'])))
check('PbSO4 O1-S-O2', cif_value(dis, r'^O1\s+S\s+O2\s+(\S+)\s+1_555\s+1_555'),
      propagation(names, values, C, pbso4, lambda m: angle(m[0], m[1]['O1'], m[1]['S'], m[1]['O2'])))
check("PbSO4 O3-S-O3'", cif_value(dis, r'^O3\s+S\s+O3\s+(\S+)\s+1_555\s+7_555'),
      propagation(names, values, C, pbso4, lambda m: angle(m[0], m[1]['O3'], m[1]['S'], m[1]["O3'"])))

# CaF2 (F m -3 m): one refined length for a = b = c; Ca at 0,0,0, F at 1/4,1/4,1/4 (fixed).
w = run('caf2', [])
names, values, C = covariance(os.path.join(w, 'caf2.out'))
k = {nm: i for i, nm in enumerate(names)}


def caf2(p):
    a = p[k['Cell_A_ph1_pat1']]
    return [a, a, a], {'Ca': np.zeros(3), 'F': np.full(3, 0.25)}


check('CaF2 volume', cif_value(os.path.join(w, 'caf2.cif'), r'^_cell_volume\s+(\S+)'),
      propagation(names, values, C, caf2, lambda m: float(np.prod(m[0]))))
check('CaF2 Ca-F', cif_value(os.path.join(w, 'caf2_1_dis.cif'), r'^Ca\s+F\s+(\S+)\s+1_555'),
      propagation(names, values, C, caf2, lambda m: geom(m[0], m[1]['F'], m[1]['Ca'])))

for f in failures:
    print('FAIL', f)
sys.exit(1 if failures else 0)
