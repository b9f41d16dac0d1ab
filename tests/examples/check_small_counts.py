#!/usr/bin/python3
"""Single-crystal F^2 data in any units: the PbSO4 data of
refine/console/tests/data/integrated/pbso4_sx.int, with F^2 and sigma written at x1, x1e-9 and x2e-9
(E fields), the scale of the control file likewise. A least-squares fit is invariant under a common
factor of the observations and their sigmas: the refined scale and its su take the factor, every other
value, su, R factor and chi2 of job.sum stays as at x1 (the same text).

    check_small_counts.py CRVK PCR INT
"""
import os
import re
import subprocess
import sys
import tempfile

crvk, pcr_file, int_file = (os.path.abspath(a) for a in sys.argv[1:4])
corvalin = os.environ.get('CORVALIN') or os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin')
work = tempfile.mkdtemp(prefix='small_counts_')
failures = []

src = open(int_file).read().splitlines()
pcr = open(pcr_file).read()
scale0 = re.search(r'Num_ScaleFact\n\s*(\S+)', pcr).group(1)


def job(factor):
    folder = os.path.join(work, 'x%g' % factor)
    os.makedirs(folder)
    rows = [src[0], '(3i4,2e16.7,i3,4f8.4)'] + src[2:5]
    for line in src[5:]:
        if not line.strip():
            continue
        h, k, l = int(line[0:4]), int(line[4:8]), int(line[8:12])
        rows.append('%4d%4d%4d%16.7e%16.7e%s' % (h, k, l, float(line[12:25]) * factor, float(line[25:38]) * factor,
                                                  line[38:]))
    with open(os.path.join(folder, 'ref.int'), 'w') as f:
        f.write('\n'.join(rows) + '\n')
    text = pcr.replace('Num_ScaleFact\n  ' + scale0, 'Num_ScaleFact\n  %.5E' % (float(scale0) * factor), 1)
    text = re.sub(r'^ref\s*$', 'ref.int', text, flags=re.M)
    with open(os.path.join(folder, 'ref.pcr'), 'w') as f:
        f.write(text)
    env = dict(os.environ, CORVALIN=corvalin, HOME=folder)
    rc = subprocess.run([crvk, 'ref'], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL).returncode
    if rc != 0:
        failures.append('x%g: crvk exit %d' % (factor, rc))
        return None, None
    lines = open(os.path.join(folder, 'ref.sum')).read().splitlines()
    scale = None
    kept = []
    for i, line in enumerate(lines):
        if 'Scale factors ( 1: 6)' in line:
            scale = [float(x) for x in lines[i + 1].split()]
            continue
        if scale is not None and len(scale) == 2 and lines[i - 1:i] and 'Scale factors' in lines[i - 1]:
            continue
        if re.search(r'Date:|CPU Time|minutes', line):
            continue
        kept.append(line)
    return scale, kept


ref_scale, ref_lines = job(1.0)
for factor in (1e-9, 2e-9):
    scale, lines = job(factor)
    if lines is None or ref_lines is None:
        continue
    for i, (a, b) in enumerate(zip(ref_lines, lines)):
        if a != b:
            failures.append('x%g: job.sum line %d: %r at x1, %r' % (factor, i + 1, a, b))
    if len(lines) != len(ref_lines):
        failures.append('x%g: job.sum has %d lines, %d at x1' % (factor, len(lines), len(ref_lines)))
    for what, r, v in zip(('scale', 'su of the scale'), ref_scale, scale):
        if abs(v / factor - r) > 2e-5 * abs(r) + 1e-6:
            failures.append('x%g: %s %g, x1 gives %g (x factor %g)' % (factor, what, v, r, r * factor))

if failures:
    print('\n'.join(failures[:40]))
    print('%d failures (folders in %s)' % (len(failures), work))
    sys.exit(1)
print('scale %g(%g) at x1; the same fit at x1e-9 and x2e-9' % tuple(ref_scale))
