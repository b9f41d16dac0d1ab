#!/usr/bin/python3
"""The global chi-square crvk prints against the fitted points' chi-square in numpy, whatever the peak
window: CeO2 and monoclinic ZrO2 (neutrons, Poisson noise from a fixed seed) refined at Wdt 3, 8 and 30;
an X-ray + neutron job refined together under two sets of pattern weights; and GLOBAL_CHI_2 of the
job.seq of a three-run series.

    check_global_chi2.py CRVK

numpy's chi-square: sum over the points of the calculated profile file (job.prf, every fitted point) of
((Yobs - Ycal) / sigma)^2, sigma from the data file, over the count of points less the refined
parameters. The run's " => Global user-weigthed Chi2 (Bragg contrib.)" of job.out and job.sum and the
"! Current global Chi2" comment of the rewritten job.pcr must equal it within their printed digits.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import geometry_su_jobs as G  # noqa: E402

crvk = os.path.abspath(sys.argv[1])
failures = []
work = tempfile.mkdtemp(prefix='global_chi2_')


def numpy_chi2(folder, npar):
    sigma = {}
    for l in open(os.path.join(folder, 'obs.dat')).read().splitlines()[1:]:
        x, y, s = (float(v) for v in l.split())
        sigma[round(x, 4)] = s
    r = []
    for l in open(os.path.join(folder, 'job.prf')).read().splitlines()[4:]:
        p = l.split('\t')
        try:
            x, yo, yc = float(p[0]), float(p[1]), float(p[2])
        except (ValueError, IndexError):
            continue
        r.append((yo - yc) / sigma[round(x, 4)])
    r = np.array(r)
    return float(r @ r / (len(r) - npar)), len(r)


def close(printed, ref):
    v = float(printed)
    digits = len(printed.split('.')[1]) if '.' in printed else 0
    return abs(v - ref) <= 0.5 * 10.0 ** -digits + 0.002 * ref


for phase in ('ceo2', 'zro2'):
    profile = G.simulate(crvk, phase, os.path.join(work, phase))
    order = G.default_order(phase)
    for wdt in (3.0, 8.0, 30.0):
        w = os.path.join(work, '%s_wdt%g' % (phase, wdt))
        if G.fit(crvk, phase, profile, 5, w, order, wdt=wdt) != 0:
            failures.append('%s Wdt %g: crvk failed' % (phase, wdt))
            continue
        ref, npts = numpy_chi2(w, len(order))
        out = re.findall(r'Global user-weigthed Chi2 \(Bragg contrib\.\):\s+(\S+)', open(os.path.join(w, 'job.out')).read())
        summ = re.findall(r'Global user-weigthed Chi2 \(Bragg contrib\.\):\s+(\S+)', open(os.path.join(w, 'job.sum')).read())
        pcr = re.findall(r'^! Current global Chi2 \(Bragg contrib\.\) =\s+(\S+)', open(os.path.join(w, 'job.pcr')).read(), re.M)
        print('%s Wdt %4g: numpy %.4f over %d points; .out %s, .sum %s, .pcr %s' % (
            phase, wdt, ref, npts, out[-1] if out else '-', summ[-1] if summ else '-', pcr[0] if pcr else '-'))
        for what, found in (('job.out', out), ('job.sum', summ), ('job.pcr', pcr)):
            if not found or not close(found[-1], ref):
                failures.append('%s Wdt %g: %s global chi2 %s, numpy %.4f' % (phase, wdt, what, found[-1] if found else '-', ref))


# A series (crvk seq, three noisy copies of the CeO2 pattern at Wdt 3, the profile files kept): each
# run's GLOBAL_CHI_2 of job.seq, the figure the series compares with the median of its neighbours.
w = os.path.join(work, 'series')
os.makedirs(w)
profile = G.simulate(crvk, 'ceo2', os.path.join(w, 'sim'))
order = G.default_order('ceo2')
for i in (1, 2, 3):
    G.write_noisy(profile, 20 + i, os.path.join(w, 'data_%d.dat' % i))
with open(os.path.join(w, 'job.pcr'), 'w') as f:
    f.write(G.control_file('ceo2', True, order, wdt=3.0).replace('\nobs.dat\n', '\ndata_1.dat\n'))
rc = subprocess.run([crvk, 'seq', 'job', 'data_', '1', '3', 'Y', 'N', 'N', 'N', 'N', 'n'], cwd=w,
                    env=G.environment(crvk, w), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL).returncode
seq = re.findall(r'^GLOBAL_CHI_2\s+(\S+)', open(os.path.join(w, 'job.seq')).read(), re.M) if rc == 0 else []
if len(seq) != 3:
    failures.append('series: exit %d, %d GLOBAL_CHI_2 lines' % (rc, len(seq)))
for i, printed in enumerate(seq[:3]):
    d = os.path.join(w, 'data_%d' % (i + 1))
    os.makedirs(d)
    shutil.copy(os.path.join(w, 'data_%d.dat' % (i + 1)), os.path.join(d, 'obs.dat'))
    shutil.copy(os.path.join(w, 'data_%d.prf' % (i + 1)), os.path.join(d, 'job.prf'))
    ref, npts = numpy_chi2(d, len(order))
    print('series run %d: numpy %.4f over %d points; job.seq %s' % (i + 1, ref, npts, printed))
    if not close(printed, ref):
        failures.append('series run %d: GLOBAL_CHI_2 %s, numpy %.4f' % (i + 1, printed, ref))


def data_sigma(path):
    sigma = {}
    for l in open(path).read().splitlines():
        try:
            x, y, e = (float(v) for v in l.split()[:3])
        except ValueError:
            continue
        sigma[round(x, 3)] = e
    return sigma


def prf_residuals(path, sigma):
    r = []
    for l in open(path).read().splitlines()[4:]:
        p = l.split('\t')
        try:
            x, yo, yc = float(p[0]), float(p[1]), float(p[2])
        except (ValueError, IndexError):
            continue
        r.append((yo - yc) / sigma[round(x, 3)])
    return np.array(r)


# Two patterns refined together (the synthetic PbSO4 X-ray + neutron job, 44 parameters), with the
# pattern weights of the file (0.5, 0.5) and with 0.3, 0.7: numpy's chi2 is the weighted sum of squares
# with the weights rescaled to a mean of 1 over the points, over the points less the parameters.
synthetic = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                         'refine', 'console', 'tests', 'data', 'synthetic')
for weights in ((0.5, 0.5), (0.3, 0.7)):
    w = os.path.join(work, 'joint_%g_%g' % weights)
    os.makedirs(w)
    for f in ('joint_pbso4_xray.dat', 'neutron_pbso4.dat'):
        shutil.copy(os.path.join(synthetic, f), w)
    pcr = open(os.path.join(synthetic, 'joint_pbso4.pcr')).read()
    pcr = re.sub(r'^W_PAT.*$', 'W_PAT   %.3f %.3f' % weights, pcr, count=1, flags=re.M)
    npar = int(re.search(r'^\s*(\d+)\s+!Number of refined', pcr, re.M).group(1))
    open(os.path.join(w, 'joint_pbso4.pcr'), 'w').write(pcr)
    if subprocess.run([crvk, 'joint_pbso4'], cwd=w, env=G.environment(crvk, w), stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode != 0:
        failures.append('joint %s: crvk failed' % (weights,))
        continue
    r1 = prf_residuals(os.path.join(w, 'joint_pbso4_1.prf'), data_sigma(os.path.join(w, 'joint_pbso4_xray.dat')))
    r2 = prf_residuals(os.path.join(w, 'joint_pbso4_2.prf'), data_sigma(os.path.join(w, 'neutron_pbso4.dat')))
    n = len(r1) + len(r2)
    mean = (weights[0] * len(r1) + weights[1] * len(r2)) / n
    ref = (weights[0] * r1 @ r1 + weights[1] * r2 @ r2) / (n - npar) / mean
    out = re.findall(r'Global user-weigthed Chi2 \(Bragg contrib\.\):\s+(\S+)', open(os.path.join(w, 'joint_pbso4.out')).read())
    print('joint W_PAT %s: numpy %.4f over %d points; .out %s' % (weights, ref, n, out[-1] if out else '-'))
    if not out or not close(out[-1], ref):
        failures.append('joint %s: global chi2 %s, numpy %.4f' % (weights, out[-1] if out else '-', ref))

for f in failures:
    print('FAIL', f)
sys.exit(1 if failures else 0)
