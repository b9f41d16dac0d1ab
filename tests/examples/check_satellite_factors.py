#!/usr/bin/python3
"""The R factors crvk lists over the fundamental reflections and over the satellites of single-crystal
data, against numpy's from the run's own reflection list, and unchanged by the unit of the intensities.

    check_satellite_factors.py CRVK FOLDER

FOLDER (data/satellite_factors): sim.pcr, the Cry 4 simulation of MnO's magnetic phase (k = 1/2 1/2 1/2,
neutrons at 1.2 A), whose .int holds fundamentals (ivk 0) and satellites (ivk 1). numpy adds Gaussian
noise (fixed seed) and writes the data twice, in counts and in millionths of them (the same digits in E
form); the scale is refined from 0.8 (0.8E-6).
- numpy's RF2 = 100 sum|Io - Ic| / sum Io, RF = 100 sum|sqrt Io - sqrt|Ic|| / sum sqrt Io and
  RF2w = 100 sqrt(sum w (Io - Ic)^2 / sum w Io^2), w = 1/sigma^2, over the observed (Io >= 0)
  fundamentals and satellites, Io and sigma from the data, Ic from the final list, equal the listed
  " =>    RF2 - ... reflections:", " =>    RF  - ..." and " =>    RF2w- ..." lines within their digits;
- the run on millionths lists the same R block as the run on counts, line for line;
- the simulation's own .int (the satellites' vectors after the fields its format line names) reads back:
  the scale refined from 0.8 returns to 1.
"""
import os, re, shutil, subprocess, sys, tempfile
import numpy as np

crvk, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, failures  # noqa: E402

work = tempfile.mkdtemp(prefix='satellite_factors_')
shutil.copy(os.path.join(folder, 'sim.pcr'), work)
env = dict(os.environ, HOME=work, CRVK_THREADS='1')


def run(job):
    return subprocess.run([crvk, job], cwd=work, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


open(os.path.join(work, 'sim.int'), 'w').close()
check(run('sim') == 0, 'simulation exits 0')
lines = open(os.path.join(work, 'sim.int')).read().splitlines()
head, rows = lines[:7], [l.split() for l in lines[7:] if l.strip()]
rng = np.random.default_rng(11)
calc = np.array([float(r[4]) for r in rows])
sig = 0.03 * calc + 0.01
obs = calc + sig * rng.standard_normal(len(calc))
keys = [tuple(int(x) for x in r[:4]) for r in rows]


def e_form(v, shift):
    m, e = ('%.5E' % v).split('E')
    return '%sE%+03d' % (m, int(e) + shift)


pcr = open(os.path.join(folder, 'sim.pcr')).read()  # the run rewrites its own copy
pcr = pcr.replace('   1   0   0   0   4   0   0', '   1   0   0   0   1   0   0', 1)
pcr = pcr.replace('       0    !Number of refined', '       1    !Number of refined', 1)
blocks = {}
for job, shift in (('counts', 0), ('millionths', -6)):
    text = [head[0], '(4i4,2f13.4,i3)'] + head[2:]
    text += ['%4d%4d%4d%4d%13s%13s%3d' % (k + (e_form(o, shift), e_form(s, shift), 1))
             for k, o, s in zip(keys, obs, sig)]
    open(os.path.join(work, job + '.int'), 'w').write('\n'.join(text) + '\n')
    start = '0.8' if shift == 0 else '0.8E-6'
    job_pcr = pcr.replace('sim.int', job + '.int').replace(
        '   1.000       0.000       0.000       0.000       0.000       0.000         1\n        0.00',
        '%-8s       0.000       0.000       0.000       0.000       0.000         1\n       11.00' % ('   ' + start))
    open(os.path.join(work, job + '.pcr'), 'w').write(job_pcr)
    rc = run(job)
    out = open(os.path.join(work, job + '.out')).read()
    tail = out[out.rindex('R-Factors and Chi2 for Integrated Intensity Pattern'):]
    blocks[job] = [l.rstrip() for l in tail.splitlines()[2:13]]
    check(rc == 0 and len([l for l in blocks[job] if 'reflections:' in l]) == 6,
          '%s: exit %d, six fundamental and satellite lines' % (job, rc))

# The simulation's own file read back as it was written: the scale refined from 0.8 returns to 1.
own = pcr.replace('sim.int', 'own_sim.int', 1).replace(
    '   1.000       0.000       0.000       0.000       0.000       0.000         1\n        0.00',
    '   0.8         0.000       0.000       0.000       0.000       0.000         1\n       11.00')
open(os.path.join(work, 'own.pcr'), 'w').write(own)
shutil.copy(os.path.join(work, 'sim.int'), os.path.join(work, 'own_sim.int'))
rc = run('own')
out = open(os.path.join(work, 'own.out')).read() if os.path.exists(os.path.join(work, 'own.out')) else ''
m = re.search(r'Scale\S*\s+(\S+)\s*\(\s*\+/-\s*(\S+)\s*\)', out)
check(rc == 0 and m is not None and abs(float(m.group(1)) - 1.0) < 1e-3,
      "the simulation's own .int (satellite vectors after its fields) read back: exit %d, scale %s for 1"
      % (rc, m.group(1) if m else None))

# numpy's factors from the counts run: Io from the data, Ic from the final list.
out = open(os.path.join(work, 'counts.out')).read()
icalc = {}
for m in re.finditer(r'^ *(-?\d+) +(-?\d+) +(-?\d+) +(\d+) +\d+ +(-?\d+\.\d+) +(-?\d+\.\d+) ', out, re.M):
    icalc[tuple(int(m.group(i)) for i in range(1, 5))] = float(m.group(6))
check(all(k in icalc for k in keys), 'every reflection of the data in the final list (%d)' % len(keys))
listed = {}
for l in blocks['counts']:
    m = re.match(r' =>    (RF2 |RF  |RF2w)- (fundamental|satellite) +reflections: +(\S+)', l)
    if m:
        listed[(m.group(1).strip(), m.group(2))] = float(m.group(3))
for kind, want in (('fundamental', lambda v: v == 0), ('satellite', lambda v: v != 0)):
    sel = [i for i, k in enumerate(keys) if want(k[3]) and obs[i] >= 0]
    io = obs[sel]
    ic = np.array([icalc[keys[i]] for i in sel])
    rf2 = 100 * np.abs(io - ic).sum() / io.sum()
    rf = 100 * np.abs(np.sqrt(io) - np.sqrt(np.abs(ic))).sum() / np.sqrt(io).sum()
    w = 1 / sig[sel] ** 2
    rf2w = 100 * np.sqrt((w * (io - ic) ** 2).sum() / (w * io ** 2).sum())
    for name, ref in (('RF2', rf2), ('RF', rf), ('RF2w', rf2w)):
        got = listed.get((name, kind))
        # three significant digits, and the final list's four decimals of Ic
        ok = got is not None and abs(got - ref) <= 0.006 * ref + 0.02
        check(ok, '%s of the %s reflections (%d): listed %s, numpy %.4f' % (name, kind, len(sel), got, ref))
check(blocks['counts'] == blocks['millionths'],
      'the R block in millionths of the counts equals that in counts:\n' +
      '\n'.join(a + '  |  ' + b for a, b in zip(blocks['counts'], blocks['millionths'])))

shutil.rmtree(work, ignore_errors=True)
if failures:
    sys.exit('%d failed' % len(failures))
