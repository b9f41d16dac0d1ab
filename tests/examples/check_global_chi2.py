#!/usr/bin/python3
"""The global chi-square crvk prints against the fitted points' chi-square in numpy, whatever the peak
window: CeO2 and monoclinic ZrO2 (neutrons, Poisson noise from a fixed seed) refined at Wdt 3, 8 and 30.

    check_global_chi2.py CRVK

numpy's chi-square: sum over the points of the calculated profile file (job.prf, every fitted point) of
((Yobs - Ycal) / sigma)^2, sigma from the data file, over the count of points less the refined
parameters. The run's " => Global user-weigthed Chi2 (Bragg contrib.)" of job.out and job.sum and the
"! Current global Chi2" comment of the rewritten job.pcr must equal it within their printed digits.
"""
import os
import re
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

for f in failures:
    print('FAIL', f)
sys.exit(1 if failures else 0)
