#!/usr/bin/python3
"""The Bragg R-factors crvk lists after a cycle against numpy's from the run's own profile file: a
two-phase neutron job (CeO2 + TiO2, TCH pseudo-Voigt, Wdt 8) simulated by crvk and calculated again
(Job 1, one cycle, nothing refined, so the cycle's model is the one the profile file shows) from a
model off the truth (cells, B, W), with and without an excluded region across some peaks.

    check_phase_r_bragg.py CRVK

numpy's R-Bragg of a phase: 100 sum_k |Iobs_k - Icalc_k| / sum_k Iobs_k over its reflections, with
Icalc_k = K_k sum_i Omega_k(x_i) dx_i and Iobs_k = K_k sum_i Omega_k(x_i) dx_i (Yobs_i - Bck_i) /
(Ycal_i - Bck_i) over the points within Wdt widths of the peak (outside excluded regions; a reflection
whose peak lies in one is left out), dx_i = x_{i+1} - x_i. Omega_k is the unit-area pseudo-Voigt of
Thompson, Cox and Hastings from the control file's U, V, W, X, Y at the peak position of Bragg's law
(the fit's cell and wavelength; the listed positions have four decimals), and K_k
the reflections' intensities that make sum_k K_k Omega_k the listed calculated Bragg profile (least
squares). Yobs, Ycal, the background and the reflections (h k l, phase) are the job.prf's. The per-cycle lines
" =>    Bragg R-factor:" (G10.3) of job.out must equal it within their printed digits.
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
work = tempfile.mkdtemp(prefix='phase_r_bragg_')
WDT = 8.0
EXCLUDED = (61.0, 63.5)
LAMBDA = 1.594
# The fit's cells (geometry_su_jobs.control_file: a + 0.0008, c - 0.0005 off the truth): (a, c).
FIT_CELL = [(5.4113 + 0.0008, 5.4113 + 0.0008), (4.5937 + 0.0008, 2.9587 - 0.0005)]


def two_phase(fit, excluded):
    """CeO2's control file with TiO2's phase block after its own."""
    a = G.control_file('ceo2', fit, [], wdt=WDT).split('\n')
    b = G.control_file('tio2', fit, [], wdt=WDT).split('\n')
    i0 = next(i for i, l in enumerate(b) if l.startswith('!  Data for PHASE')) - 1
    i1 = next(i for i, l in enumerate(b) if l.startswith('!  2Th1/TOF1'))
    j1 = next(i for i, l in enumerate(a) if l.startswith('!  2Th1/TOF1'))
    t = a[:j1] + [l.replace('PHASE number:   1', 'PHASE number:   2') for l in b[i0:i1]] + a[j1:]
    k = t.index('!Nph Dum Ias Nre Cry Opt Aut')
    t[k + 1] = '   2   0   0   0   0   0   0'
    text = '\n'.join(t)
    if fit:
        # One cycle from the truth's background: the observed share is then the truth's Bragg profile
        # over the model's, in the tails too (a background off the truth leaves a few counts there over
        # a calculated intensity of hundredths).
        text = text.replace('\n  40  0.02', '\n   1  0.02').replace('    290.0000     15.0000', '    300.0000     20.0000')
    if excluded:
        k = text.index('!Job Npr Nba Nex')
        line_end = text.index('\n', text.index('\n', k) + 1)
        fields = text[text.index('\n', k) + 1:line_end].split()
        fields[3] = '1'
        text = text[:text.index('\n', k) + 1] + '   ' + '   '.join(fields) + text[line_end:]
        k = text.index('    10.0000   0.050000   150.0000')
        k = text.index('\n', k) + 1
        text = text[:k] + '! Excluded regions (LowT  HighT) for Pattern#  1\n  %10.2f  %10.2f\n' % EXCLUDED + text[k:]
    return text


def read_prf(path):
    points, refl = [], []
    lines = open(path).read().splitlines()
    start = next(i for i, l in enumerate(lines) if l.startswith(' 2Theta')) + 1
    for line in lines[start:]:
        p = line.split('\t')
        if len(p) == 5:
            points.append([float(v) for v in p])
        elif len(p) >= 8 and '(' in line:
            refl.append((float(p[0]), int(p[5]), [int(v) for v in p[6].strip(' ()').split()]))
    return np.array(points), refl


def numpy_r_bragg(folder, excluded):
    pts, refl = read_prf(os.path.join(folder, 'job.prf'))
    x, yobs, ycal, backg = pts[:, 0], pts[:, 1], pts[:, 2], pts[:, 4]
    # The background column runs a quarter of its least value below it.
    bck = backg + backg.min() / 3.0
    net_calc = ycal - bck
    U, V, W, X, Y = 0.1, -0.1, 0.09, 0.0, 0.05  # the fit's control file (geometry_su_jobs)
    offsets = sorted({t for _, t, _ in refl}, reverse=True)
    omegas, phases = [], []
    dx = np.append(np.diff(x), x[-1] - x[-2])
    inside = np.ones(len(x), bool)
    if excluded:
        inside &= ~((x >= EXCLUDED[0]) & (x <= EXCLUDED[1]))
    counted = []
    for listed, tick, hkl in refl:
        # The position from Bragg's law with the fit's cell (the listed one has four decimals).
        ph = offsets.index(tick) + 1
        a, c = FIT_CELL[ph - 1]
        h, k, l = hkl
        d = 1.0 / np.sqrt((h * h + k * k) / a ** 2 + l * l / c ** 2)
        pos = 2 * np.degrees(np.arcsin(LAMBDA / (2 * d)))
        assert abs(pos - listed) < 1e-3, (hkl, pos, listed)
        counted.append(not (excluded and EXCLUDED[0] <= pos <= EXCLUDED[1]))
        th = np.radians(pos / 2)
        hg = np.sqrt(U * np.tan(th) ** 2 + V * np.tan(th) + W)
        hl = X * np.tan(th) + Y / np.cos(th)
        H = (hg ** 5 + 2.69269 * hg ** 4 * hl + 2.42843 * hg ** 3 * hl ** 2 + 4.47163 * hg ** 2 * hl ** 3 +
             0.07842 * hg * hl ** 4 + hl ** 5) ** 0.2
        q = hl / H
        eta = 1.36603 * q - 0.47719 * q ** 2 + 0.11116 * q ** 3
        z = (x - pos) / H
        gauss = 2 * np.sqrt(np.log(2) / np.pi) / H * np.exp(-4 * np.log(2) * z ** 2)
        lor = 2 / (np.pi * H) / (1 + 4 * z ** 2)
        omegas.append((eta * lor + (1 - eta) * gauss) * (z * z <= WDT * WDT))
        phases.append(ph)
    # Every reflection reaches the calculated profile; the walk's sums leave the excluded points out.
    A = np.array(omegas).T
    fitted = inside & (A.sum(axis=1) > 0)
    K = np.linalg.lstsq(A[fitted], net_calc[fitted], rcond=None)[0]
    A = A * inside[:, None]
    share = np.abs(net_calc) > 1e-6 * yobs.max()
    ratio = np.where(share, (yobs - bck) / np.where(share, net_calc, 1.0), 1.0)
    T = (A * dx[:, None]).sum(axis=0)
    S = (A * (dx * ratio)[:, None]).sum(axis=0)
    icalc, iobs = K * T, np.maximum(K * S, 1e-8)
    use = [(np.array(phases) == ph) & np.array(counted) for ph in (1, 2)]
    return [100 * np.abs(iobs - icalc)[u].sum() / iobs[u].sum() for u in use]


def close(printed, ref):
    v = float(printed)
    digits = len(printed.split('.')[1]) if '.' in printed else 0
    return abs(v - ref) <= 0.5 * 10.0 ** -digits + 1e-3 * ref


sim = os.path.join(work, 'sim')
os.makedirs(sim)
grid = np.arange(10, 150.0001, 0.05)
with open(os.path.join(sim, 'obs.dat'), 'w') as f:
    f.write('XYDATA\n' + ''.join('%.4f 100.0 10.0\n' % v for v in grid))
with open(os.path.join(sim, 'job.pcr'), 'w') as f:
    f.write(two_phase(False, False))
subprocess.run([crvk, 'job'], cwd=sim, env=G.environment(crvk, sim), stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL, check=True)
profile = []
for line in open(os.path.join(sim, 'job.prf')).read().splitlines()[4:]:
    p = line.split('\t')
    if len(p) == 5:
        profile.append((float(p[0]), float(p[2])))
profile = np.array(profile)

for excluded in (False, True):
    name = 'excluded region' if excluded else 'whole pattern'
    fit = os.path.join(work, 'fit_%d' % excluded)
    os.makedirs(fit)
    # The truth's profile without noise: in a peak's tails the observed share is then a smooth ratio
    # that the printed digits of the profile file give well (with noise it is the noise over a
    # calculated intensity of a few counts).
    with open(os.path.join(fit, 'obs.dat'), 'w') as f:
        f.write('XYDATA\n' + ''.join('%.4f %.2f %.4f\n' % (a, b, np.sqrt(b)) for a, b in profile))
    with open(os.path.join(fit, 'job.pcr'), 'w') as f:
        f.write(two_phase(True, excluded))
    r = subprocess.run([crvk, 'job'], cwd=fit, env=G.environment(crvk, fit), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    if r.returncode != 0:
        failures.append('%s: crvk failed (%d)' % (name, r.returncode))
        continue
    ref = numpy_r_bragg(fit, excluded)
    listed = re.findall(r' =>    Bragg R-factor:\s*(\S+)', open(os.path.join(fit, 'job.out')).read())
    if len(listed) < 2 or len(listed) % 2:
        failures.append('%s: %d Bragg R-factor lines' % (name, len(listed)))
        continue
    for i, printed in enumerate(listed):
        ph = i % 2 + 1
        if not close(printed, ref[ph - 1]):
            failures.append('%s, phase %d: listed %s, numpy %.4f' % (name, ph, printed, ref[ph - 1]))
    print('%s: listed %s, numpy %s' % (name, listed[-2:], ['%.4f' % v for v in ref]))

shutil.rmtree(work, ignore_errors=True)
if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('phase R-Bragg: all listed values agree with numpy')
