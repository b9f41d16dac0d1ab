#!/usr/bin/python3
"""The merged list of a single-crystal job (Fou 5) against the job's own data, worked out in numpy.

    check_fourier_merge.py CRVK FOLDER INT

FOLDER/ref.pcr (with Fou set to 5 here) refines PbSO4 against the F^2 data INT: the run lists this
run's Fo, merges the equivalents of that list into ref.mrg and writes the merged list to ref.fou. Run
twice: in a folder of its own (no earlier list) and in a folder holding an earlier ref.fou in which
one reflection has Fo 9999. Each time ref.mrg must exist, hold one line per class of equivalents of
INT under mmm (the Laue class of Pnma, counted here), and each merged Fo must be sqrt(F^2 / y) of INT
(y: the extinction the data file gives) times one scale for all: the files' decimals, and the
run's own extinction where y is well below 1, allowed for.
"""
import os, shutil, subprocess, sys, tempfile
import numpy as np

crvk, folder, source = (os.path.abspath(a) for a in sys.argv[1:4])
lines = open(source).read().splitlines()
obs = {}
for l in lines[4:]:
    f = l.split()
    if len(f) >= 7 and not l.startswith('!'):
        obs[tuple(map(int, f[:3]))] = (float(f[3]), float(f[6]))
classes = {tuple(map(abs, h)) for h in obs}  # mmm: the signs of h, k, l

pcr = open(os.path.join(folder, 'ref.pcr')).read().split('\n')
i = next(k for k, l in enumerate(pcr) if l.startswith('!Ipr')) + 1
v = pcr[i].split('!')[0].split()
v[9] = '5'
pcr[i] = ''.join('%4s' % t for t in v) + '  !-> Patt#: 1'

faults = []
for planted in (False, True):
    work = tempfile.mkdtemp()
    open(os.path.join(work, 'ref.pcr'), 'w').write('\n'.join(pcr))
    shutil.copy(source, os.path.join(work, 'ref.int'))
    if planted:
        open(os.path.join(work, 'ref.fou'), 'w').write(
            '   1   0   1 9999.00000000   21.94455147     19.6665\n   0   1   1  169.96029663  169.02706909    191.6724\n')
    r = subprocess.run([crvk, 'ref'], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mrg = os.path.join(work, 'ref.mrg')
    if r.returncode != 0 or not os.path.exists(mrg):
        faults.append('%s: exit %d, ref.mrg %s' % (planted, r.returncode, 'there' if os.path.exists(mrg) else 'missing'))
        continue
    m = open(mrg).read().splitlines()
    at = next(k for k, l in enumerate(m) if l.split()[:4] == ['h', 'k', 'l', 'Fobs'])
    got = {}
    for l in m[at + 1:]:
        f = l.split()
        if len(f) != 8 or not f[0].lstrip('-').isdigit():
            break
        got[tuple(map(int, f[:3]))] = float(f[3])
    used = [h for h in got if h in obs and obs[h][0] > 1]
    ratio = np.array([got[h] / np.sqrt(obs[h][0] / obs[h][1]) for h in used])
    spread = np.abs(ratio / np.median(ratio) - 1)
    # The decimals of the files, and the run's own extinction, which differs a little from the y given.
    tol = 1e-4 + 5e-5 / np.array([got[h] for h in used]) + 0.02 * (1 - np.array([obs[h][1] for h in used]))
    print('%s: %d merged of %d classes; Fo / sqrt(F2/y) median %.5f, largest deviation %.2e' %
          ('earlier list planted' if planted else 'first run', len(got), len(classes), np.median(ratio), spread.max()))
    if len(got) != len(classes) or (spread > tol).any() or len(used) < 3000:
        faults.append('%s: the merged list is not this run\'s' % planted)
    shutil.rmtree(work)
for f in faults:
    print('FAULT', f)
sys.exit(1 if faults else 0)
