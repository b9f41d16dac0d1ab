#!/usr/bin/env python3
"""One counted pattern in every data format the engine reads, as counts, divided by 1E5 and less a
constant (its background lowered alike): each run must give the same structural parameters and su
(within 0.1 su) and the same chi2, the scale-free R factors too where the counts are only scaled; the
.prf, the XYDATA .bac and the profile CIF it writes must read back to the data within sigma/100 (the CIF
within its printed su).

The pattern is tests/examples/data/cell_ties/cubic_caf2.dat (calculated with cctbx) counted with Poisson
noise of a fixed seed; the expected values are the same job's on the counts in X,Y,sigma form, so the
check is a property over the table (scale and offset invariance), not a formula of the engine's.

usage: check_measured_data.py CRVK SOURCE_DIR
"""
import math
import os
import re
import subprocess
import sys
import tempfile

import numpy as np

CRVK, SOURCE = sys.argv[1], sys.argv[2]
DATA = os.path.join(SOURCE, 'tests/examples/data/cell_ties')
SCALE_B = 1.0e5   # (b): counts divided by it
SHIFT_C = 200.0   # (c): counts less it (the background of the job is near 150: many points below zero)

rows = [l.split() for l in open(os.path.join(DATA, 'cubic_caf2.dat')).read().splitlines()[6:] if l.strip()]
x = np.array([float(r[0]) for r in rows])
truth = np.array([float(r[1]) for r in rows])
counts = np.random.default_rng(145).poisson(truth).astype(float)
sig = np.sqrt(np.maximum(counts, 1.0))
x0, step, x1 = x[0], x[1] - x[0], x[-1]
PCR = open(os.path.join(DATA, 'cubic_caf2.pcr')).read()
WORK = tempfile.TemporaryDirectory(prefix='measured_data_')


def tens(values, width, fmt):
    out = []
    for b in range(0, len(values), 10):
        out.append(''.join(fmt(v).rjust(width) for v in values[b:b + 10]))
    return '\n'.join(out) + '\n'


def e8(v):
    """A value in eight columns: an integer as such, anything else with as many digits as fit."""
    if v == int(v) and abs(v) < 1e7:
        return '%.0f.' % v
    for d in range(6, -1, -1):
        s = '%.*e' % (d, v)
        if len(s) <= 8:
            return s
    raise ValueError(v)


# Format writers: name -> (Ins code, extension, writer(y, s) -> text, whether the file carries sigmas).
def w_xy(y, s):
    return 'XYDATA\nmeasured\n\n\n!\n!\n' + ''.join('%.4f %.9g %.9g\n' % t for t in zip(x, y, s))


def w_free(y, s):
    return '!free\n%.4f %.4f %.4f\n' % (x0, step, x1) + ' '.join('%.9g' % v for v in y) + '\n'


def w_counter(y, s):
    return '%.4f %.4f %.4f\n' % (x0, step, x1) + tens(y, 8, lambda v: ' 1' + ('%.0f' % v).rjust(6))


def w_blocks(y, s):
    t = '%.4f %.4f %.4f\n' % (x0, step, x1)
    for b in range(0, len(y), 10):
        t += ''.join(e8(v).rjust(8) for v in y[b:b + 10]) + '\n'
        t += ''.join(e8(float('%.6g' % v)).rjust(8) for v in s[b:b + 10]) + '\n'
    return t


def w_monitor(y, s):
    return ('title\nline 2\nline 3\n%d 300.0 300.0 1 0 0\n%.4f %.4f %.4f\n' % (len(y), x0, step, x1) +
            ' '.join('%.9g' % v for v in y) + '\n' + ' '.join('%.9g' % v for v in s) + '\n')


def w_titled(y, s):
    return 'title\nsecond\n%.4f %.4f %.4f\n' % (x0, step, x1) + tens(y, 8, e8) + tens(s, 8, lambda v: e8(float('%.6g' % v)))


def w_gsas_esd(y, s):
    t = 'measured\nBANK 1 %d %d CONST %.2f %.2f 0 0 ESD\n' % (len(y), (len(y) + 4) // 5, 100 * x0, 100 * step)
    for b in range(0, len(y), 5):
        t += ''.join(e8(a).rjust(8) + e8(float('%.6g' % c)).rjust(8) for a, c in zip(y[b:b + 5], s[b:b + 5])) + '\n'
    return t


def w_gsas_std(y, s):
    t = 'measured\nBANK 1 %d %d CONST %.2f %.2f 0 0 STD\n' % (len(y), (len(y) + 9) // 10, 100 * x0, 100 * step)
    return t + tens(y, 8, lambda v: ' 1' + ('%.0f' % v).rjust(6))


def w_vct(y, s):
    t = 'title\nc\nc\nc\n%.4f %.4f %.4f\n' % (x0, step, x1)
    for b in range(0, len(y), 5):
        t += ''.join('%6.0f%10.0f' % (1.0, v) for v in y[b:b + 5]) + '\n'
    return t


FORMATS = {
    'xy': (10, '.dat', w_xy, True), 'free': (0, '.dat', w_free, False), 'counter': (1, '.dat', w_counter, False),
    'blocks': (4, '.dat', w_blocks, True), 'monitor': (5, '.dat', w_monitor, True),
    'titled': (8, '.dat', w_titled, True), 'gsas_esd': (12, '.gsa', w_gsas_esd, True),
    'gsas_std': (12, '.gsa', w_gsas_std, False), 'vct': (11, '.dat', w_vct, False),
}


def job(ins, name, scale, shift):
    """cubic_caf2.pcr on the data file name, format ins, the scale and background of the variant; the .prf,
    an XYDATA .bac and the profile CIF written."""
    t = PCR.replace('\ncubic_caf2\n!\n!Mat', '\n%s\n!\n!Mat' % name, 1)
    t = re.sub(r'(!Mat Pcr NLI Rpa Sym Sho\n)\s*0\s+1\s+0\s+0', r'\1   0   1   0  -1', t)
    t = re.sub(r'(!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n)\s*0\s+0\s+1\s+0\s+4\s+0\s+1\s+10',
               r'\1   0   4   1   0   4   0   3 %3d' % ins, t)
    bk = '     %.6g       0.000       0.000       0.000       0.000       0.000' % ((140.0 - shift) / scale)
    t = t.replace('     140.000       0.000       0.000       0.000       0.000       0.000', bk)
    t = t.replace(' 3.02400E+00', ' %.5E' % (3.024 / scale))
    assert t.count(name) >= 1 and ('%3d' % ins) in t
    return t


PARAM = re.compile(r'->\s+Parameter number\s+\d+\s*:\s*(\S+)\s+(\S+)\s*\(\s*\+/-\s*(\S+)\s*\)')


def run(fmt, variant):
    ins, ext, writer, _ = FORMATS[fmt]
    scale, shift = {'a': (1.0, 0.0), 'b': (SCALE_B, 0.0), 'c': (1.0, SHIFT_C)}[variant]
    y, s = (counts - shift) / scale, sig / scale
    if fmt in ('blocks', 'titled', 'gsas_esd'):  # eight-column fields: the values as written
        y = np.array([float(e8(v)) for v in y])
        s = np.array([float(e8(float('%.6g' % v))) for v in s])
    d = os.path.join(WORK.name, fmt + '_' + variant)
    os.mkdir(d)
    name = 'p_' + fmt + ext
    open(os.path.join(d, name), 'w').write(writer(y, s))
    open(os.path.join(d, 'm.pcr'), 'w').write(job(ins, name if ext != '.dat' else 'p_' + fmt, scale, shift))
    r = subprocess.run([CRVK, 'm'], cwd=d, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise SystemExit('%s (%s): crvk exit %d\n%s' % (fmt, variant, r.returncode, r.stdout[-2000:]))
    out = open(os.path.join(d, 'm.out')).read()
    p = {m.group(1): (float(m.group(2)), float(m.group(3))) for m in PARAM.finditer(out)}
    m = re.findall(r'=> Rp:\s*(\S+)\s+Rwp:\s*(\S+)\s+Rexp:\s*(\S+)\s+Chi2:\s*(\S+)', open(os.path.join(d, 'm.sum')).read())
    rf = [float(v) for v in m[-1]]
    return d, p, rf, y, s


failures = []


def check(cond, text):
    if not cond:
        failures.append(text)


def read_back(d, fmt, variant, y, s):
    """.prf observed intensities, XYDATA .bac sigmas and intensities less Ycal, profile CIF intensities."""
    prf = [l.split('\t') for l in open(os.path.join(d, 'm.prf')).read().splitlines()]
    head = next(i for i, l in enumerate(prf) if l[0].strip() == '2Theta')
    pts = [l for l in prf[head + 1:head + 1 + len(y)]]
    yo = np.array([float(l[1]) for l in pts])
    yc = np.array([float(l[2]) for l in pts])
    check(np.all(np.abs(yo - y) <= s / 100), '%s (%s): .prf Yobs off by %.3g sigma' % (fmt, variant, np.max(np.abs(yo - y) / s)))
    bac = [l.split() for l in open(os.path.join(d, 'm.bac')).read().splitlines()[6:] if l.strip()]
    dif = np.array([float(l[1]) for l in bac])
    bs = np.array([float(l[2]) for l in bac])
    check(len(bac) == len(y) and np.all(np.abs(bs - s) <= s / 100),
          '%s (%s): .bac sigma off by %.3g sigma' % (fmt, variant, np.max(np.abs(bs - s) / s)))
    # The .bac holds Yobs - Ycal + background, the .prf the background less a constant (a quarter of its
    # smallest value): their difference is that constant at every point.
    bg = np.array([float(l[4]) for l in pts])
    rest = dif - (yo - yc) - bg
    check(len(dif) == len(y) and np.ptp(rest) <= np.min(s) / 50,
          '%s (%s): .bac Yobs-Ycal+background off by %.3g sigma' % (fmt, variant, np.ptp(rest) / np.min(s)))
    prof = [f for f in os.listdir(d) if f.endswith('_prof.cif')]
    check(len(prof) == 1, '%s (%s): no profile CIF' % (fmt, variant))
    if len(prof) != 1:
        return
    cif = open(os.path.join(d, prof[0])).read().split('_pd_proc_intensity_bkg_calc', 1)[1]
    vals = []
    for l in cif.splitlines():
        w = l.split()
        if len(w) >= 4 and w[0].isdigit():
            vals.append(w[2])
        elif vals and not w:
            break
    ok = len(vals) == len(y)
    for v, yi in zip(vals, y):
        m = re.fullmatch(r'(-?[\d.]+)(?:\((\d+)\))?', v)
        if not m:
            ok = False
            break
        digits = len(m.group(1).split('.')[1]) if '.' in m.group(1) else 0
        su = int(m.group(2) or 0) * 10.0 ** -digits
        ok = ok and abs(float(m.group(1)) - yi) <= max(su, 0.5 * 10.0 ** -digits)
    check(ok, '%s (%s): profile CIF intensities not the data within their printed su' % (fmt, variant))


ref_d, ref, ref_r, ry, rs = run('xy', 'a')
read_back(ref_d, 'xy', 'a', ry, rs)
STRUCT = ['Cell_A_ph1_pat1', 'Biso_Ca_ph1', 'Biso_F_ph1', 'Zero_pat1']
for fmt, (_, _, _, sigmas) in FORMATS.items():
    for variant in ('a', 'b', 'c') if sigmas else ('a',):
        if (fmt, variant) == ('xy', 'a'):
            continue
        d, p, rf, y, s = run(fmt, variant)
        for k in STRUCT:
            v, e = p[k]
            v0, e0 = ref[k]
            check(abs(v - v0) <= 0.1 * e0 and abs(e - e0) <= 0.1 * e0,
                  '%s (%s): %s %.7g(%.2g) where the counts give %.7g(%.2g)' % (fmt, variant, k, v, e, v0, e0))
        scale = SCALE_B if variant == 'b' else 1.0
        v, e = p['Scale_ph1_pat1']
        check(abs(v * scale - ref['Scale_ph1_pat1'][0]) <= 0.1 * ref['Scale_ph1_pat1'][1],
              '%s (%s): scale %.6g x %g' % (fmt, variant, v, scale))
        # chi2 on every variant; Rp, Rwp, Rexp where the counts are only scaled.
        names = ('Rp', 'Rwp', 'Rexp', 'Chi2')
        for i in range(4) if variant != 'c' else (3,):
            check(math.isclose(rf[i], ref_r[i], rel_tol=0.01), '%s (%s): %s %.4g where the counts give %.4g' %
                  (fmt, variant, names[i], rf[i], ref_r[i]))
        read_back(d, fmt, variant, y, s)

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('measured data: %d formats, scaled and offset, agree' % len(FORMATS))
