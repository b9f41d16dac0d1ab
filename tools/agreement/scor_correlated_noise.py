#!/usr/bin/python3
"""The correlated-residuals factor crvk lists ("Standard deviations have to be multiplied by") against the
scatter of the refined values, on a CeO2 neutron pattern simulated by crvk with Gaussian noise of lag-one
correlation rho (sigma = sqrt(counts), each point's sigma the true one), 100 noisy copies per rho.

    scor_correlated_noise.py CRVK [RUNS]

Prints per rho: scatter / mean listed su of a, zero, scale and B(Ce); the mean factor; the mean
Durbin-Watson d of the all-points set and sqrt((4 - d) / d), the variance inflation (1 + rho) / (1 - rho)
of first-order correlated residuals with rho = 1 - d / 2. The figures of docs/programs/crvk.md.
"""
import os
import re
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'examples'))
import geometry_su_jobs as G  # noqa: E402

crvk = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 100
work = tempfile.mkdtemp(prefix='scor_')
profile = G.simulate(crvk, 'ceo2', work)
order = G.default_order('ceo2')
names = ('Cell_A_ph1_pat1', 'Zero_pat1', 'Scale_ph1_pat1', 'Biso_Ce_ph1')


def noisy(rho, seed, path):
    rng = np.random.default_rng(seed)
    e = rng.normal(size=len(profile))
    z = np.empty(len(profile))
    z[0] = e[0]
    for i in range(1, len(z)):
        z[i] = rho * z[i - 1] + np.sqrt(1 - rho * rho) * e[i]
    s = np.sqrt(profile[:, 1])
    with open(path, 'w') as f:
        f.write('XYDATA ar1\n' + ''.join('%.4f %.3f %.4f\n' % r for r in zip(profile[:, 0], profile[:, 1] + s * z, s)))


for rho in (0.0, 0.3, 0.6, 0.8):
    vals, sus, scor, dw = [], [], [], []
    for seed in range(runs):
        w = os.path.join(work, 'r%.1f_%d' % (rho, seed))
        os.makedirs(w)
        noisy(rho, 1000 + seed, os.path.join(w, 'obs.dat'))
        with open(os.path.join(w, 'job.pcr'), 'w') as f:
            f.write(G.control_file('ceo2', True, order, mat=0))
        subprocess.run([crvk, 'job'], cwd=w, env=G.environment(crvk, w), stdout=subprocess.DEVNULL, check=True)
        t = open(os.path.join(w, 'job.out')).read()
        v = {m.group(1): (float(m.group(2)), float(m.group(3)))
             for m in re.finditer(r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\( \+/-\s+(\S+)', t)}
        vals.append([v[k][0] for k in names])
        sus.append([v[k][1] for k in names])
        scor.append(float(re.findall(r'multiplied by:\s*(\S+)', t)[-1]))
        dw.append(float(re.findall(r'DW-Stat\.:\s*(\S+)', t)[-2]))  # the last all-points set
    ratio = np.array(vals).std(0, ddof=1) / np.array(sus).mean(0)
    d = float(np.mean(dw))
    print('rho %.1f  scatter/su (a, zero, scale, B): %s  factor %.3f  d %.3f  sqrt((4-d)/d) %.3f' % (
        rho, ' '.join('%.2f' % x for x in ratio), np.mean(scor), d, np.sqrt((4 - d) / d)))
