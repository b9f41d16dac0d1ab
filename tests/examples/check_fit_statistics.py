#!/usr/bin/python3
"""The statistics of a fit in every weighting and in profile matching, against the scatter over Poisson
copies of one truth (fixed seeds, so the table is the same on every run).

    check_fit_statistics.py CRVK

Corundum on hexagonal axes (data/fit_statistics: sim.pcr calculates the truth, neutrons 1.594 A,
background 300 + 20 T1; fit.pcr refines 11 parameters from shifted values). For each case 60 copies are
refined and compared with what the program lists:
- Iwg 0, 1, 2 (unit weights) and 3 (with a WGHT line): each parameter's mean listed su over the
  scatter of its refined values within 0.8-1.25;
- Iwg 2 with the counts and sigmas x0.1: the same values, su x0.1 (a unit-weight fit has no unit);
- the "Sigma" of Iobs in the final reflection list (Iwg 0 copies): mean Sigma over the scatter of Iobs
  within 25 % for every reflection whose Iobs is not near the clip at 0 (mean over scatter above 3);
- profile matching (Jbt 2) with every profile item at its true value and the two background terms
  free: a copy says "Convergence reached" only at a last cycle's chi2 no higher than the first's (one
  that ends above says so), and the mean background within 1 % of the Rietveld fit's of the same copies;
  the same with the background held and nothing free but the intensities.
"""
import os, re, shutil, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor
import numpy as np

crvk = os.path.abspath(sys.argv[1])
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'data', 'fit_statistics')
N = 60
from checks import check, failures


def run(d):
    env = dict(os.environ, HOME=d, CRVK_THREADS='1')
    return subprocess.run([crvk, 'job'], cwd=d, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def params(d):
    text = open(os.path.join(d, 'job.out')).read()
    return {m.group(1): (float(m.group(2)), float(m.group(3))) for m in
            re.finditer(r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\(\s*\+/-\s*(\S+)\s*\)', text)}


def chi2s(d):
    out = open(os.path.join(d, 'job.out')).read()
    return [float(v) for v in re.findall(r'=> R-Factors:\s+\S+\s+\S+\s+Chi2:\s+(\S+)', out)[::2]]


def reflections(d):
    # No., Icalc, Iobs, Sigma of the final reflection list of the phase.
    t = open(os.path.join(d, 'job.out')).read()
    t = t[t.rfind(' Phase No: '):]
    R = {}
    for l in t.splitlines():
        f = l.split()
        if len(f) >= 15 and f[0].isdigit() and f[1].isdigit() and all(re.match(r'-?\d+$', v) for v in f[2:6]):
            R[int(f[0])] = (float(f[8]), float(f[9]), float(f[10]))
    return R


def set_item(pcr, header, word, value):
    L = pcr.split('\n')
    k = next(i for i, l in enumerate(L) if l.startswith('!') and word in l[1:].split() and header in l)
    f = L[k + 1].split()
    f[L[k][1:].split().index(word)] = value
    L[k + 1] = '   ' + '   '.join(f)
    return '\n'.join(L)


work = tempfile.mkdtemp(prefix='fit_statistics_')
sim = os.path.join(work, 'sim')
os.makedirs(sim)
shutil.copy(os.path.join(here, 'sim.pcr'), os.path.join(sim, 'job.pcr'))
with open(os.path.join(sim, 'obs.dat'), 'w') as f:
    f.write('XYDATA\nT\nC\nI\nT\nX\n' + ''.join('%.4f 100.0 10.0\n' % v for v in np.arange(10, 150.0001, 0.05)))
assert run(sim) == 0, 'the simulation failed'
xs, truth = [], []
for l in open(os.path.join(sim, 'job.prf')).read().splitlines():
    p = l.split('\t')
    try:
        a, c = float(p[0]), float(p[2])
    except (ValueError, IndexError):
        continue
    xs.append(a)
    truth.append(c)
xs, truth = np.array(xs), np.array(truth)


def copies(name, pcr, collect, scale=1.0, seed0=100):
    def one(i):
        d = os.path.join(work, name, 'r%03d' % i)
        os.makedirs(d)
        y = np.random.default_rng(seed0 + i).poisson(truth).astype(float)
        with open(os.path.join(d, 'obs.dat'), 'w') as f:
            f.write('XYDATA\nTITLE r%d\nCOND\nINTER 1 1 0\nTEMP 300\nX Y SIGMA\n' % i)
            for a, b in zip(xs, y):
                f.write('%.5f %.6g %.6g\n' % (a, b * scale, np.sqrt(max(b, 1.0)) * scale))
        open(os.path.join(d, 'job.pcr'), 'w').write(pcr)
        return collect(d) if run(d) == 0 else None
    with ThreadPoolExecutor(8) as ex:
        res = list(ex.map(one, range(N)))
    check(all(r is not None for r in res), '%s: every copy refined (exit 0)' % name)
    return [r for r in res if r is not None]


def su_table(name, res):
    worst = []
    for p in res[0]:
        v = np.array([r[p][0] for r in res])
        s = np.array([r[p][1] for r in res])
        worst.append((s.mean() / v.std(ddof=1), p))
    lo, hi = min(worst), max(worst)
    print('     %s su / scatter: %s' % (name, ' '.join('%s %.2f' % (p, q) for q, p in worst)))
    check(0.8 <= lo[0] and hi[0] <= 1.25, '%s: su / scatter %.2f (%s) to %.2f (%s) within 0.8-1.25' % (name, lo[0], lo[1], hi[0], hi[1]))


fit = open(os.path.join(here, 'fit.pcr')).read()
both = lambda d: (params(d), reflections(d))
r0 = copies('iwg0', fit, both)
su_table('Iwg 0', [r[0] for r in r0])
su_table('Iwg 1', copies('iwg1', set_item(fit, 'Job', 'Iwg', '1'), params))
unit = set_item(fit, 'Job', 'Iwg', '2')
r2 = copies('iwg2', unit, params)
su_table('Iwg 2', r2)
su_table('Iwg 3', copies('iwg3', open(os.path.join(here, 'fit_iwg3.pcr')).read(), params))

# Unit weights have no unit: counts and sigmas x0.1 give the same values and su x0.1 (the start values of
# the scale and background x0.1 as well, so that the same path is taken).
L = unit.split('\n')
k = next(i for i, l in enumerate(L) if 'Background coefficients' in l)
f = L[k + 1].split()
L[k + 1] = '  ' + '  '.join('%10.4f' % (0.1 * float(v)) for v in f)
k = next(i for i, l in enumerate(L) if l.startswith('!  Scale'))
f = L[k + 1].split()
L[k + 1] = ' %12.5E ' % (0.1 * float(f[0])) + '   '.join(f[1:])
r2s = copies('iwg2_x0.1', '\n'.join(L), params, scale=0.1)
worst = 0.0
for a, b in zip(r2, r2s):
    for p in a:
        if p.startswith('Bck') or p.startswith('Scale'):
            worst = max(worst, abs(b[p][1] / (0.1 * a[p][1]) - 1))
        else:
            worst = max(worst, abs(b[p][1] / a[p][1] - 1), abs(b[p][0] - a[p][0]) / a[p][1])
check(worst < 0.01, 'Iwg 2, counts x0.1: values and su follow the unit within 1 %% (worst %.4f)' % worst)

# The Sigma of Iobs.
rows = []
for k in r0[0][1]:
    A = np.array([r[1][k] for r in r0 if k in r[1]])
    if len(A) < len(r0) or A[:, 1].std() == 0 or A[:, 1].mean() < 3 * A[:, 1].std(ddof=1):
        continue
    rows.append((A[:, 2].mean() / A[:, 1].std(ddof=1), k, A[:, 0].mean()))
rows.sort()
print('     Iobs Sigma / scatter over %d reflections: %.2f (%d) to %.2f (%d), median %.2f' %
      (len(rows), rows[0][0], rows[0][1], rows[-1][0], rows[-1][1], np.median([r[0] for r in rows])))
check(len(rows) > 20 and 0.75 <= rows[0][0] and rows[-1][0] <= 1.25,
      'Iobs Sigma within 25 %% of the scatter of Iobs (%.2f to %.2f)' % (rows[0][0], rows[-1][0]))

# Profile matching with the background refined, against the Rietveld fit of the same copies: the
# calculation's job (every item at the truth) as a fit of the intensities and two background terms.
L = open(os.path.join(here, 'sim.pcr')).read().split('\n')
def put(word, col, value):
    k = next(i for i, l in enumerate(L) if l.startswith('!') and word in l[1:].split())
    f = L[k + 1].split()
    f[col] = value
    L[k + 1] = '   ' + '   '.join(f)
put('Npr', 0, '1')     # Job 1: refined, not calculated
put('Jbt', 3, '2')     # profile matching
put('NCY', 0, '400')
put('Jtyp', 2, '0')
k = next(i for i, l in enumerate(L) if 'Background coefficients' in l)
L[k + 2] = '       11.00       21.00        0.00        0.00        0.00        0.00'
k = next(i for i, l in enumerate(L) if 'Number of refined parameters' in l)
L[k] = '       2    !Number of refined parameters'
def pm_copy(d):
    out = open(os.path.join(d, 'job.out')).read()
    conv = [float(v) for v in re.findall(r'Conventional Rietveld Rp,Rwp,Re and Chi2:\s+\S+\s+\S+\s+\S+\s+(\S+)', out)[::2]]
    return params(d), conv, 'Convergence reached' in out, 'WARNING: no convergence' in out
pm = copies('profile_matching', '\n'.join(L), pm_copy)
# The conventional chi2 of each cycle (four digits): a copy that says "Convergence reached" ends at or
# below its first cycle's; one that ends above says so instead.
rises = [(c[-1] / c[0] - 1, conv, said) for _, c, conv, said in pm]
claimed = [r for r, conv, _ in rises if conv]
check(all(r <= 0.0 for r in claimed) and all(said == (not conv) for _, conv, said in rises),
      'profile matching: "Convergence reached" only at a last chi2 no higher than the first (%d of %d copies, '
      'largest rise %.4f), the others say that they did not converge' % (len(claimed), len(pm), max(claimed)))
above = sorted(r for r, _, _ in rises if r > 0)
print('     profile matching: %d of %d copies end above their first chi2 (%s)' % (len(above), len(pm), ' '.join('%.4f' % r for r in above)))
# The same copies with nothing free but the intensities (the background held at the truth): the
# partition alone must say so too when it settles above its first chi2. The engine's tolerance is 1e-4
# of chi2; the first and the last listed to four digits may each be half a digit off.
k = next(i for i, l in enumerate(L) if 'Background coefficients' in l)
L[k + 2] = '        0.00        0.00        0.00        0.00        0.00        0.00'
k = next(i for i, l in enumerate(L) if 'Number of refined parameters' in l)
L[k] = '       0    !Number of refined parameters'
held = copies('profile_matching_held', '\n'.join(L), pm_copy)
rises = [(c[-1] / c[0] - 1, c[0], conv, said) for _, c, conv, said in held]
claimed = [r - 1e-4 - 1e-3 / c0 for r, c0, conv, _ in rises if conv]
check(all(r <= 0.0 for r in claimed) and all(said == (not conv) for _, _, conv, said in rises),
      'profile matching, nothing free: "Convergence reached" only at a last chi2 no higher than the first '
      '(%d of %d copies), the others say that they did not converge (%d)' %
      (len(claimed), len(held), sum(said for _, _, _, said in rises)))

b_pm = np.mean([p['Bck_0_pat1'][0] for p, _, _, _ in pm])
b_rv = np.mean([p['Bck_0_pat1'][0] for p in [r[0] for r in r0]])
check(abs(b_pm / b_rv - 1) < 0.01, 'profile matching: mean Bck_0 %.2f within 1 %% of the Rietveld fit\'s %.2f' % (b_pm, b_rv))

shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit('%d failed' % len(failures))
