#!/usr/bin/python3
"""U_eq su of anisotropic atoms in the structure CIF: single-crystal PbSO4 (F^2 of
refine/console/tests/data/integrated/pbso4_sx.int), Pb and S refined anisotropic (b11, b22, b33, b13 on
the mirror of P n m a).

    check_ueq_su.py CRVK PCR INT

1. The measured data refined once with the inverse matrix listed (Mat 3): the CIF's U_eq su of Pb and S
   equals numpy's first-order propagation of U_eq = (U11 + U22 + U33) / 3, U_ii = b_ii a_i^2 / (2 pi^2),
   through the listed covariance of the betas, within the printed digit and 3 %.
2. A Monte Carlo: the isotropic fit's F^2cal as the truth, 60 sets of Gaussian noise of the file's sigma
   (fixed seeds), each refined: the mean CIF su of U_eq within 25 % of the scatter of the refined U_eq
   (a linear sum of the U_ii su gives 2.2 times the scatter for S, whose U_ii are anticorrelated).
PCR is the isotropic job (tests/examples/data/fourier_sigf/ref.pcr).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from listed_covariance import listed_covariance  # noqa: E402

crvk, iso_pcr, data = (os.path.abspath(a) for a in sys.argv[1:4])
failures = []
work = tempfile.mkdtemp(prefix='ueq_su_')
corvalin = os.environ.get('CORVALIN') or os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin')
CELL = (8.48, 5.398, 6.958)
ANISO = ('Pb', 'S')


def run(folder, pcr, intensities):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'ref.pcr'), 'w') as f:
        f.write(pcr)
    with open(os.path.join(folder, 'ref.int'), 'w') as f:
        f.write(intensities)
    env = dict(os.environ, CORVALIN=corvalin, HOME=folder)
    return subprocess.run([crvk, 'ref'], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def anisotropic(iso, mat):
    """The isotropic job with Pb and S anisotropic: B fixed at 0, the betas of the same B, b11 on B's
    parameter and b22, b33, b13 new ones."""
    lines = iso.splitlines()
    n0 = int(re.search(r'^\s*(\d+)\s+!Number of refined', iso, re.M).group(1))
    out, k, n = [], 0, n0
    while k < len(lines):
        f = lines[k].split()
        if f and f[0] in ANISO:
            B, c = float(f[5]), lines[k + 1].split()
            out.append('%-6s %-5s %9.5f %9.5f %9.5f  0.00000 %9.5f   0   0   2    0' % (f[0], f[1], float(f[2]), float(f[3]),
                                                                                 float(f[4]), float(f[6])))
            out.append('              %8s %8s %8s     0.00     0.00' % (c[0], c[1], c[2]))
            beta = [1.1 * B / (4 * a * a) for a in CELL]
            out.append('       %.5f  %.5f  %.5f  0.00000  0.00010  0.00000' % tuple(beta))
            out.append('        %s   %.2f   %.2f     0.00   %.2f     0.00' % (c[3], 10 * (n + 1) + 1, 10 * (n + 2) + 1,
                                                                           10 * (n + 3) + 1))
            n += 3
            k += 2
            continue
        out.append(lines[k])
        k += 1
    text = '\n'.join(out) + '\n'
    text = re.sub(r'^(\s*)%d(\s+!Number of refined)' % n0, lambda m: m.group(1) + str(n) + m.group(2), text, flags=re.M)
    text = re.sub(r'(!Mat Pcr NLI Rpa Sym Sho\n)[^\n]*', lambda m: m.group(1) + '   %d   1   0  -1   0   0' % mat, text)
    return re.sub(r'^ref\s*$', 'ref.int', text, flags=re.M)


def value_su(text):
    m = re.match(r'(-?[\d.]+)(?:\((\d+)\))?$', text)
    d = len(m.group(1).split('.')[1]) if '.' in m.group(1) else 0
    return float(m.group(1)), (int(m.group(2)) * 10.0 ** -d if m.group(2) else 0.0), 10.0 ** -d


def cif_ueq(folder):
    r = {}
    for l in open(os.path.join(folder, 'ref.cif')):
        f = l.split()
        if len(f) >= 7 and f[0] in ANISO and 'Uani' in f:
            r[f[0]] = value_su(f[4])
    return r


iso = open(iso_pcr).read()
src = open(data).read()

# 1. First-order propagation of the listed covariance.
w = os.path.join(work, 'measured')
if run(w, anisotropic(iso, 3), src) != 0:
    failures.append('crvk failed on the measured data')
else:
    names, _, C = listed_covariance(os.path.join(w, 'ref.out'))
    n = len(names)
    ueq = cif_ueq(w)
    for atom in ANISO:
        g = np.zeros(n)
        for i, a in enumerate(CELL):
            name = 'bet%d%d_%s_ph1' % (i + 1, i + 1, atom)
            if name not in names:
                failures.append('%s not refined' % name)
                continue
            g[names.index(name)] = a * a / (2 * np.pi ** 2) / 3
        ref = float(np.sqrt(g @ C @ g))
        v, su, ulp = ueq.get(atom, (0, 0, 1))
        print('%-3s U_eq %s: CIF su %.3g, numpy first-order %.3g' % (atom, v, su, ref))
        if abs(su - ref) > 0.5 * ulp + 0.03 * ref:
            failures.append('%s: CIF U_eq su %.3g, numpy first-order %.3g' % (atom, su, ref))

# 2. Monte Carlo over noisy copies of the isotropic fit's F^2cal.
t0 = os.path.join(work, 't0')
if run(t0, re.sub(r'^ref\s*$', 'ref.int', iso, flags=re.M), src) != 0:
    failures.append('crvk failed on the isotropic job')
else:
    L = open(os.path.join(t0, 'ref.out')).read().splitlines()
    i0 = [i for i, l in enumerate(L) if l.strip().startswith('h   k   l ivk   cod      F2obs')][-1]
    calc = {}
    for l in L[i0 + 1:]:
        p = l.split()
        if len(p) < 7:
            break
        try:
            calc[tuple(map(int, p[:3]))] = float(p[6])
        except ValueError:
            break
    head, body = src.splitlines()[:5], src.splitlines()[5:]
    refl = [(tuple(map(int, l.split()[:3])), float(l.split()[4]), l[38:]) for l in body if len(l.split()) >= 5]
    job = anisotropic(iso, 1)

    def one(s):
        rng = np.random.default_rng(900 + s)
        out = head + ['%4d%4d%4d%13.4f%13.4f%s' % (h + (calc[h] + rng.normal(0, sg), sg, rest))
                      for h, sg, rest in refl if h in calc]
        d = os.path.join(work, 'mc%d' % s)
        return cif_ueq(d) if run(d, job, '\n'.join(out) + '\n') == 0 else None

    with ThreadPoolExecutor(4) as ex:
        R = [r for r in ex.map(one, range(60)) if r]
    if len(R) < 55:
        failures.append('only %d of 60 Monte Carlo runs ended' % len(R))
    for atom in ANISO:
        vals = np.array([r[atom][0] for r in R])
        sus = np.array([r[atom][1] for r in R])
        scatter = vals.std(ddof=1)
        print('%-3s U_eq su over %d runs: CIF %.3g, Monte Carlo scatter %.3g, ratio %.2f' % (
            atom, len(R), sus.mean(), scatter, sus.mean() / scatter))
        if abs(sus.mean() / scatter - 1) > 0.25:
            failures.append('%s: CIF U_eq su %.3g against the scatter %.3g' % (atom, sus.mean(), scatter))

for f in failures:
    print('FAIL', f)
shutil.rmtree(work, ignore_errors=True) if not failures else None
sys.exit(1 if failures else 0)
