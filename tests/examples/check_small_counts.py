#!/usr/bin/python3
"""Single-crystal F^2 data in any units: the PbSO4 data of
refine/console/tests/data/integrated/pbso4_sx.int, with F^2 and sigma written at x1, x1e-9 and x2e-9
(E fields), the scale of the control file likewise; and the neutron Laue job of
refine/console/tests/data/laue (laue.pcr, laue_pbso4.hkl) with its spots' I and sigma at x1e-9. A
least-squares fit is invariant under a common factor of the observations and their sigmas: the refined
scale and its su take the factor, every other value, su, R factor and chi2 of job.sum stays as at x1
(the same text).

    check_small_counts.py CRVK PCR INT LAUE_DIR
"""
import os
import re
import subprocess
import sys
import tempfile

crvk, pcr_file, int_file, laue_dir = (os.path.abspath(a) for a in sys.argv[1:5])
corvalin = os.environ.get('CORVALIN') or os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin')
work = tempfile.mkdtemp(prefix='small_counts_')
failures = []

src = open(int_file).read().splitlines()
pcr = open(pcr_file).read()


def job(factor, laue=False):
    folder = os.path.join(work, ('laue_x%g' if laue else 'x%g') % factor)
    os.makedirs(folder)
    code = 'laue' if laue else 'ref'
    if laue:
        spots = open(os.path.join(laue_dir, 'laue_pbso4.hkl')).read().splitlines()
        rows = spots[:1]
        for line in spots[1:]:
            w = line.split()
            if len(w) >= 5:
                w[3], w[4] = '%.7e' % (float(w[3]) * factor), '%.7e' % (float(w[4]) * factor)
            rows.append(' '.join(w))
        with open(os.path.join(folder, 'laue_pbso4.hkl'), 'w') as f:
            f.write('\n'.join(rows) + '\n')
        open(os.path.join(folder, 'laue.int'), 'w').close()
        text = open(os.path.join(laue_dir, 'laue.pcr')).read()
    else:
        rows = [src[0], '(3i4,2e16.7,i3,4f8.4)'] + src[2:5]
        for line in src[5:]:
            if not line.strip():
                continue
            h, k, l = int(line[0:4]), int(line[4:8]), int(line[8:12])
            rows.append('%4d%4d%4d%16.7e%16.7e%s' % (h, k, l, float(line[12:25]) * factor,
                                                      float(line[25:38]) * factor, line[38:]))
        with open(os.path.join(folder, 'ref.int'), 'w') as f:
            f.write('\n'.join(rows) + '\n')
        text = re.sub(r'^ref\s*$', 'ref.int', pcr, flags=re.M)
    s0 = re.search(r'Num_ScaleFact\n\s*(\S+)', text).group(1)
    text = re.sub(r'(Num_ScaleFact\n\s*)' + re.escape(s0), lambda m: m.group(1) + '%.5E' % (float(s0) * factor),
                  text, count=1)
    with open(os.path.join(folder, code + '.pcr'), 'w') as f:
        f.write(text)
    env = dict(os.environ, CORVALIN=corvalin, HOME=folder)
    rc = subprocess.run([crvk, code], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL).returncode
    if rc != 0:
        failures.append('%s x%g: crvk exit %d' % (code, factor, rc))
        return None, None
    lines = open(os.path.join(folder, code + '.sum')).read().splitlines()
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


for laue, factors in ((False, (1e-9, 2e-9)), (True, (1e-9,))):
    kind = 'Laue' if laue else 'single crystal'
    ref_scale, ref_lines = job(1.0, laue)
    for factor in factors:
        scale, lines = job(factor, laue)
        if lines is None or ref_lines is None:
            continue
        for i, (a, b) in enumerate(zip(ref_lines, lines)):
            if a != b:
                failures.append('%s x%g: job.sum line %d: %r at x1, %r' % (kind, factor, i + 1, a, b))
        if len(lines) != len(ref_lines):
            failures.append('%s x%g: job.sum has %d lines, %d at x1' % (kind, factor, len(lines), len(ref_lines)))
        for what, r, v in zip(('scale', 'su of the scale'), ref_scale, scale):
            if abs(v / factor - r) > 2e-5 * abs(r) + 1e-6:
                failures.append('%s x%g: %s %g, x1 gives %g (x factor %g)' % (kind, factor, what, v, r, r * factor))
    if ref_scale:
        print('%s: scale %g(%g) at x1; the same fit at x%s' % (kind, ref_scale[0], ref_scale[1],
                                                                ' and x'.join('%g' % f for f in factors)))

if failures:
    print('\n'.join(failures[:40]))
    print('%d failures (folders in %s)' % (len(failures), work))
    sys.exit(1)
