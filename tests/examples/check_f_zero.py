#!/usr/bin/python3
"""A single-crystal F observed as 0 must weigh as its sigma says, not move the refinement.

    check_f_zero.py CRVK FOLDER INT

FOLDER/ref.pcr refines PbSO4 against single-crystal F data (Itypdata 1) made from INT (F^2 and
sigma(F^2) of refine/console/tests/data/integrated/pbso4_sx.int): F = sqrt(F^2), sigma(F) =
sigma(F^2)/(2F). Refined once with the weakest reflection left out and once with it written as F = 0,
sigma(F) = 1: an observation of sigma 1 among ~3400 shifts no refined value by more than a small part
of its su, and leaves the su and chi2 as they are.
"""
import os, re, shutil, subprocess, sys, tempfile
import numpy as np

crvk, folder, source = (os.path.abspath(a) for a in sys.argv[1:4])
lines = open(source).read().splitlines()
head = lines[:3] + ['  0.7107       1       0'] + [lines[4]]
rows = []
for l in lines[5:]:
    f = l.split()
    if len(f) < 5 or float(f[3]) <= 0:
        continue
    F = np.sqrt(float(f[3]))
    rows.append([l[:12], F, float(f[4]) / (2 * F), l[38:]])
weakest = int(np.argmin([r[1] for r in rows]))


def refine(kind):
    work = tempfile.mkdtemp()
    shutil.copy(os.path.join(folder, 'ref.pcr'), work)
    out = list(head)
    for i, r in enumerate(rows):
        F, s = r[1], r[2]
        if i == weakest:
            if kind == 'drop':
                continue
            F, s = 0.0, 1.0
        out.append('%s%13.4f%13.4f%s' % (r[0], F, s, r[3]))
    open(os.path.join(work, 'ref.int'), 'w').write('\n'.join(out) + '\n')
    subprocess.run([crvk, 'ref'], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    text = open(os.path.join(work, 'ref.out')).read()
    par = {m.group(1): (float(m.group(2)), float(m.group(3)))
           for m in re.finditer(r'Parameter number\s+\d+ : (\S+)\s+(\S+)\s*\(\s*\+/-\s+(\S+)\s*\)', text)}
    chi2 = float(re.findall(r'Chi2\(Intens\):\s*(\S+)', open(os.path.join(work, 'ref.sum')).read())[-1])
    return par, chi2


drop, chi_drop = refine('drop')
zero, chi_zero = refine('zero')
failures = []
if not drop or set(drop) != set(zero):
    failures.append('parameter lists differ: %s / %s' % (sorted(drop), sorted(zero)))
for name, (v, s) in drop.items():
    vz, sz = zero.get(name, (np.nan, np.nan))
    print(f'{name:20s} without {v:.6g}({s:.3g})   with F = 0 {vz:.6g}({sz:.3g})')
    if not (abs(vz - v) <= 0.05 * s + 1e-7 * abs(v)) or not (abs(sz - s) <= 0.02 * s):
        failures.append(name)
print(f'chi2 without {chi_drop}  with F = 0 {chi_zero}')
if not abs(chi_zero - chi_drop) <= 0.02 * chi_drop:
    failures.append('chi2')
for f in failures:
    print('FAIL', f)
sys.exit(1 if failures else 0)
