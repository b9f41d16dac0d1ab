#!/usr/bin/python3
"""crvk's cycle on one thread beside the GSAS-II peer's, both measured in one sitting, by CPU time.

usage: bench/gsas2_ratio.py GSAS2_DIR SCRATCH [JOB ...]     (from the repository root, after a build)
JOB: three_phase (bench/data/three_phase), pbso4 (bench/data/pbso4, the peer's 32-parameter model with
S_L = H_L = 0.015, SH/L 0.015 in the peer), ten_phase (written by bench/data/ten_phase/make_ten.py: ten
phases, 100,001 points, 150 parameters); default the first two (a sitting of the peer on the ten-phase
job takes minutes). CRVK names the program (build/release/bin/crvk),
or several separated by ':' (two builds, before and after a change, timed in turn beside the same
sittings of the peer), SITTINGS the peer's sittings (3), ROUNDS crvk's rounds (5).

A cycle of each side is the difference of two runs of different cycle counts from the same start, so the
set-up cancels: crvk runs of 1 and 3 cycles (whole processes, CPU time of the child, the best of the
rounds), the peer's refine calls of 1 and 2 cycles (three- and ten-phase) or 1 and 4 (PbSO4) after an untimed start
(CPU time of its process, one BLAS thread), the best of the sittings. crvk and the peer go in turn in every
round, so that a busy spell of the shared machine falls on both. Prints each side's figures and the ratio
peer / crvk; the goal is at least 100 for every job.
"""
import os
import re
import resource
import shutil
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
gsas, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
jobs = sys.argv[3:] or ['three_phase', 'pbso4']
crvks = [os.path.abspath(c) for c in os.environ.get('CRVK', 'build/release/bin/crvk').split(':')]
sittings = int(os.environ.get('SITTINGS', '3'))
rounds = int(os.environ.get('ROUNDS', '5'))
env = dict(os.environ, CRVK_THREADS='1', OPENBLAS_NUM_THREADS='1', OMP_NUM_THREADS='1', MKL_NUM_THREADS='1')


def with_cycles(text, n):
    """The control file with NCY n and Eps 0 (every cycle runs)."""
    lines = text.split('\n')
    for i, line in enumerate(lines):
        if line.startswith('!NCY'):
            p = lines[i + 1].split()
            p[0], p[1] = str(n), '0.00'
            lines[i + 1] = '  ' + '  '.join(p)
            return '\n'.join(lines)
    raise SystemExit('no !NCY line')


def child_cpu(cmd, cwd):
    """CPU seconds (user + system) of one child process run to its end."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    r = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if r.returncode != 0:
        raise SystemExit(f'{cmd[0]} failed ({r.returncode}) in {cwd}')
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), r.stdout


def prepare(job):
    d = os.path.join(scratch, job)
    shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(os.path.join(here, 'data', job), d)
    if job == 'three_phase':
        child_cpu([crvks[0], 'tri_sim'], d)
        shutil.copy(os.path.join(d, 'tri_sim.sim'), os.path.join(d, 'tri_obs.dat'))
        fit = 'tri_fit'
    elif job == 'ten_phase':
        child_cpu(['/usr/bin/python3', os.path.join(d, 'make_ten.py'), d], d)
        child_cpu([crvks[0], 'ten_sim'], d)
        shutil.copy(os.path.join(d, 'ten_sim.sim'), os.path.join(d, 'ten_obs.dat'))
        fit = 'ten_fit'
    else:
        fit = 'pbso4_fcj'
    return d, open(os.path.join(d, fit + '.pcr')).read()


def crvk_cpu(crvk, d, text, n):
    # written again before every run: a job with Pcr 1 (PbSO4) writes its refined values back into it
    open(os.path.join(d, f'c{n}.pcr'), 'w').write(with_cycles(text, n))
    return child_cpu([crvk, f'c{n}'], d)[0]


def peer(job, d):
    """The peer's CPU seconds a cycle in one sitting (its script prints it first)."""
    if job in ('three_phase', 'ten_phase'):
        cmd = ['/usr/bin/python3', os.path.join(here, 'support', 'phases_gsas2_peer.py'), job, gsas, d,
               os.path.join(d, 'gsas2'), '1', '2']
    else:
        cmd = ['/usr/bin/python3', os.path.join(here, 'support', 'pbso4_gsas2_peer.py'), gsas, d,
               os.path.join(d, 'gsas2'), '3']
    os.makedirs(os.path.join(d, 'gsas2'), exist_ok=True)
    _, out = child_cpu(cmd, d)
    # s a cycle first; then t(n1) t(n2) Rwp nvary (three- and ten-phase) or Rwp nvary (PbSO4)
    print(f'{job}: GSAS-II sitting: {" ".join(out.split())}', flush=True)
    return float(out.split()[0])


for job in jobs:
    d, text = prepare(job)
    best = [{1: 1e30, 3: 1e30} for _ in crvks]
    theirs = []
    for r in range(max(rounds, sittings)):
        if r < rounds:
            for c, crvk in enumerate(crvks):
                for n in (1, 3):
                    best[c][n] = min(best[c][n], crvk_cpu(crvk, d, text, n))
        if r < sittings:
            theirs.append(peer(job, d))
    load = open('/proc/loadavg').read().split()[0]
    print(f'{job}: GSAS-II {" ".join(f"{t:.3f}" for t in theirs)} s a cycle by sitting, best {min(theirs):.3f} s')
    for c, crvk in enumerate(crvks):
        ours = (best[c][3] - best[c][1]) / 2
        print(f'{job}: {crvk}: {ours * 1e3:.2f} ms a cycle (CPU, best of {rounds}; t(1) {best[c][1]:.3f} s, '
              f't(3) {best[c][3]:.3f} s); GSAS-II / crvk = {min(theirs) / ours:.1f} (load {load} at the end)', flush=True)
