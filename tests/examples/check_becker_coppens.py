#!/usr/bin/python3
"""Becker-Coppens extinction (Lorentzian mosaic, Ext-Model 3) from the suite's own files, against the formula
in numpy.

    check_becker_coppens.py CRVK FOLDER

FOLDER (data/becker_coppens): PbSO4 neutron F^2 at lambda 0.83 made independently of crvk, cctbx's structure
factors times the Becker-Coppens y of r = 0.4, g = 0.5 in numpy, scale 10, Gaussian noise (bcl.truth holds
h k l, F^2 and y); own.int is that data in the layout crvk writes (no Ext item in the header, the
"Extinction(y) q" columns), scalora.int in scalora's (2theta omega chi phi after the code). fit.pcr refines
the scale and Ext1 (g fixed at 0.5) from own.int; sim.pcr is the Cry 4 simulation of the true model.
- the simulation's .int: every y within 0.001 of the formula's;
- the refinement from crvk's and from scalora's file: scale and Ext1 within 2 su of 10 and 0.4, exit 0.
"""
import os, re, shutil, subprocess, sys, tempfile
import numpy as np

crvk, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
from checks import check, failures


work = tempfile.mkdtemp(prefix='becker_coppens_')
for f in os.listdir(folder):
    shutil.copy(os.path.join(folder, f), work)
env = dict(os.environ, HOME=work, CRVK_THREADS='1')
truth = {}
for l in open(os.path.join(work, 'bcl.truth')):
    f = l.split()
    truth[(int(f[0]), int(f[1]), int(f[2]))] = float(f[4])

open(os.path.join(work, 'sim.int'), 'w').close()
rc = subprocess.run([crvk, 'sim'], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
check(rc == 0, 'simulation exits 0')
dy, n = 0.0, 0
for l in open(os.path.join(work, 'sim.int')).readlines()[5:]:
    h = (int(l[0:4]), int(l[4:8]), int(l[8:12]))
    if h in truth:
        dy = max(dy, abs(float(l[41:49]) - truth[h]))
        n += 1
check(n > 300 and dy < 1e-3, 'simulation: y of %d reflections within 0.001 of the formula (worst %.5f; y down to %.3f)'
      % (n, dy, min(truth.values())))

for name in ('own.int', 'scalora.int'):
    pcr = open(os.path.join(work, 'fit.pcr')).read().replace('own.int', name)
    job = 'fit_' + name.split('.')[0]
    open(os.path.join(work, job + '.pcr'), 'w').write(pcr)
    rc = subprocess.run([crvk, job], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    out = open(os.path.join(work, job + '.out')).read()
    v = {m.group(1): (float(m.group(2)), float(m.group(3))) for m in
         re.finditer(r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\(\s*\+/-\s*(\S+)\s*\)', out)}
    sc = next(x for k, x in v.items() if k.startswith('Scale'))
    e1 = next(x for k, x in v.items() if k.startswith('Ext'))
    check(rc == 0 and abs(sc[0] - 10) < 2 * sc[1] and abs(e1[0] - 0.4) < 2 * e1[1],
          '%s: exit %d, scale %.4f(%.4f) for 10, Ext1 %.4f(%.4f) for 0.4' % (name, rc, sc[0], sc[1], e1[0], e1[1]))

shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit('%d failed' % len(failures))
