#!/usr/bin/python3
"""Profile matching stops when its values have stopped moving:

    check_profile_matching_rerun.py CRVK SOURCE

Each job runs with its own Eps (0.10) until "Convergence reached", then again from the rewritten
control file: no refined value may move by more than 0.1 of the first run's su (values and su read
from the .out's final list here). A job cut off by its cycle limit before that says so on the terminal
and in the listing ("no convergence in ... cycles") instead of claiming convergence.
"""
import os, re, shutil, subprocess, sys, tempfile

from final_list import refined

crvk, source = (os.path.abspath(a) for a in sys.argv[1:3])
data = os.path.join(source, 'refine', 'console', 'tests', 'data')
from checks import check, failures


def run(work, code, args):
    env = dict(os.environ, HOME=work, CORVALIN=os.path.join(os.path.dirname(os.path.dirname(crvk)), 'corvalin'))
    r = subprocess.run([crvk, code, *args], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env)
    if r.returncode != 0:
        raise SystemExit(f'{code}: exit {r.returncode}\n{r.stdout[-2000:]}')
    c = re.findall(r'Convergence reached at this CYCLE !!!!: CYCLE No\.\s+(\d+)', r.stdout)
    return (int(c[-1]) if c else None), r.stdout


def job(name, files, code, args=(), ncy=None):
    work = tempfile.mkdtemp()
    for f in files:
        shutil.copy(f, work)
    pcr = os.path.join(work, code + '.pcr')
    if ncy:
        t = open(pcr).read().split('\n')
        i = next(i for i, l in enumerate(t) if l.startswith('!NCY')) + 1
        t[i] = re.sub(r'^\s*\d+', '%4d' % ncy, t[i])
        open(pcr, 'w').write('\n'.join(t))
    return work, code, list(args)


rutile = job('rutile', [os.path.join(data, 'synthetic', 'lebail_rutile.pcr'), os.path.join(data, 'synthetic', 'xray_rutile.dat')],
             'lebail_rutile', ncy=40)
tof = job('tof', [os.path.join(data, 'rerun', 'corundum_lb.pcr'), os.path.join(source, 'examples', 'tof', 'corundum_tof.xys')],
          'corundum_lb', ['corundum_tof.xys'], ncy=40)
pbso4 = job('pbso4', [os.path.join(data, 'rerun', 'pm.pcr'), os.path.join(source, 'examples', 'pbso4', 'PBSO4.XRA')],
            'pm', ['PBSO4.XRA'], ncy=200)
# The zero alone with the profile of the refined example held: the first step of the example's
# structure search (its own 40 cycles end before convergence, said as such).
anneal_lb = job('anneal lb', [os.path.join(source, 'examples', 'pbso4_anneal', 'lb.pcr'),
                              os.path.join(source, 'examples', 'pbso4', 'PBSO4.XRA')], 'lb', ['PBSO4.XRA'], ncy=200)
# Two phases, both profile matching (NaCl and CsCl, neutrons), with an excluded region at the top: the
# pattern simulated with Poisson counts from tests/intensities/mixture.pcr (Dum 1 writes mixture.sim),
# the cells, zero, widths and background refined from shifted starting values.
two_phase = job('two phases', [os.path.join(source, 'tests', 'examples', 'data', 'profile_matching', 'two_phase_lb.pcr')],
                'two_phase_lb', ['two.xy'])
sim = open(os.path.join(source, 'tests', 'intensities', 'mixture.pcr')).read().split('\n')
at = next(i for i, l in enumerate(sim) if l.startswith('!Nph Dum')) + 1
sim[at] = re.sub(r'^(\s*\d+\s+)0', r'\g<1>1', sim[at])
open(os.path.join(two_phase[0], 'mixture.pcr'), 'w').write('\n'.join(sim))
open(os.path.join(two_phase[0], 'mixture.dat'), 'w').write('10.0 1.0 1.0\n')
run(two_phase[0], 'mixture', [])
head, *counts = open(os.path.join(two_phase[0], 'mixture.sim')).read().split('\n')
start, step = (float(v) for v in head.split()[:2])
counts = [int(v) for l in counts for v in l.split()]
with open(os.path.join(two_phase[0], 'two.xy'), 'w') as f:
    f.write('XYDATA\n' + ''.join('%.3f %d %.3f\n' % (start + step * i, c, max(c, 1) ** 0.5) for i, c in enumerate(counts)))
# PbSO4 with the cell and zero refined, 383 reflections, many nearly coincident: the rerun reads the
# intensities back (the rewritten file has Irf 2, the run wrote pm1.hkl). Its first rerun moved Cell_B
# 0.235 su while a reflection inside the excluded region above 158.41 degrees (8 0 6, at 159.7) kept
# its starting intensity in the run, its tails on the points below the region, and was left out of
# the file: the rerun fitted without it.
for name, (work, code, args), limits in (('rutile X-ray', rutile, [0.1]), ('corundum TOF', tof, [0.1]),
                                         ('PbSO4 zero alone (anneal lb.pcr)', anneal_lb, [0.1, 0.1]),
                                         ('NaCl and CsCl, two profile-matching phases', two_phase, [0.1]),
                                         ('PbSO4 X-ray, 383 reflections', pbso4, [0.1, 0.1])):
    first, _ = run(work, code, args)
    p1 = refined(work, code)
    for n, limit in enumerate(limits, 1):
        again, _ = run(work, code, args)
        p2 = refined(work, code)
        worst = max((abs(p2[k][0] - v) / s, k) for k, (v, s) in p1.items() if s > 0)
        check(first is not None and again is not None and set(p1) == set(p2) and worst[0] <= limit,
              f'{name}: converged at cycle {first}, rerun {n} at {again}; largest move {worst[0]:.3f} su ({worst[1]})')
        first, p1 = again, p2

# Cut off by the cycle limit: said, not claimed as convergence.
work, code, args = job('cut', [os.path.join(data, 'rerun', 'pm.pcr'), os.path.join(source, 'examples', 'pbso4', 'PBSO4.XRA')],
                       'pm', ['PBSO4.XRA'], ncy=8)
c, screen = run(work, code, args)
said = 'no convergence in    8 cycles'
check(c is None and said in screen and said in open(os.path.join(work, 'pm.out'), errors='replace').read(),
      f'PbSO4 cut at 8 cycles: convergence claimed at {c}; "{said}" on the terminal and in the listing')
# What the warning tells the user to do follows what the run rewrote: the control file (Pcr 1), or
# nothing (Pcr 0, the file left byte for byte as it was).
for pcr_flag, advice in (('1', 'run again from the rewritten pm.pcr or raise NCY'),
                         ('0', 'raise NCY, or set Pcr 1 so that the run rewrites pm.pcr with its values, and run again')):
    work, code, args = job('cut' + pcr_flag, [os.path.join(data, 'rerun', 'pm.pcr'),
                                              os.path.join(source, 'examples', 'pbso4', 'PBSO4.XRA')], 'pm', ['PBSO4.XRA'], ncy=8)
    path = os.path.join(work, 'pm.pcr')
    t = open(path).read().split('\n')
    i = next(i for i, l in enumerate(t) if l.startswith('!Mat Pcr')) + 1
    w = t[i].split()
    w[1] = pcr_flag
    t[i] = ''.join('%4s' % v for v in w)
    before = '\n'.join(t)
    open(path, 'w').write(before)
    c, screen = run(work, code, args)
    rewritten = open(path).read() != before
    check(advice in screen and rewritten == (pcr_flag == '1'),
          f'Pcr {pcr_flag}: "{advice}" on the terminal, the control file rewritten: {rewritten}')

sys.exit(1 if failures else 0)
