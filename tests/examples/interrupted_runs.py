#!/usr/bin/python3
"""Runs of crvk stopped at random moments, and two runs of one job at once, on the PbSO4 example.

kills: after a complete run (the old results), two jobs are run again from that state: "pbso4" (6001
points) and "pbso4 short" (4000 points, the first lines of the scan, so that every result differs).
Each run is stopped at a moment drawn over its whole length by SIGKILL, SIGTERM or SIGINT. After each
stop every file of the folder must be the old run's (byte for byte) or the complete new run's (clock
texts masked) or absent, and all the result files present must come from one run: never a new listing
beside an old profile. After SIGTERM and SIGINT no temporary is left, and the run ended with status
130/143 and "interrupted"; a run that ended before the signal came ended with status 0 and all its new
files; a run stopped before the program began left the folder as it was. A run killed (SIGKILL) may
leave temporaries: the next run of the job removes them.

two-runs: "pbso4" and "pbso4 short" started together in one folder: one of them is refused, naming
the other's process id, or they ran one after the other; the folder holds the files of one of the
runs (or of one after the other), whole.

Every verdict holds for every stop moment: the moments only decide which of the allowed outcomes
is seen. Usage: interrupted_runs.py CRVK CORVALIN_DIR EXAMPLE_DIR kills|two-runs [N]
"""
import collections
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CRVK, CORVALIN, EXAMPLE, MODE = sys.argv[1:5]
N = int(sys.argv[5]) if len(sys.argv) > 5 else 300
ENV = dict(os.environ, CORVALIN=CORVALIN, CRVK_THREADS='1', LANG='C')
CLOCK = re.compile(rb'\d\d:\d\d:\d\d(\.\d+)?|\d\d/\d\d/\d{4}|CPU Time:.*|[0-9.]+ seconds|[0-9.]+ minutes')
JOBS = {'full': ['pbso4'], 'short': ['pbso4', 'short']}
LOCK = 'pbso4.lock'  # the job's lock file: it stays, holding the last run's process id
SIGNALS = [signal.SIGKILL, signal.SIGTERM, signal.SIGINT]
problems = []


def folder(d):
    """The files of a folder: name -> bytes (the lock file left out)."""
    return {n: open(os.path.join(d, n), 'rb').read() for n in sorted(os.listdir(d)) if n != LOCK}


def masked(b):
    return CLOCK.sub(b'#', b)


def run(d, args, **kw):
    return subprocess.run([CRVK] + args, cwd=d, env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, **kw)


def prepare(base):
    """The old state (a complete run of the example) and each job's complete run from it."""
    old = os.path.join(base, 'old')
    os.mkdir(old)
    pcr = open(os.path.join(EXAMPLE, 'pbso4.pcr')).read().split('\n')
    for i, l in enumerate(pcr):  # the scan as an XY file (Ins 10)
        if l.startswith('!Ipr Ppl Ioc'):
            v = pcr[i + 1].split()
            v[7] = '10'
            pcr[i + 1] = ''.join('%4s' % t for t in v)
        if l.strip() == 'PBSO4.XRA':
            pcr[i] = 'pbso4.dat'
    open(os.path.join(old, 'pbso4.pcr'), 'w').write('\n'.join(pcr))
    dat = open(os.path.join(EXAMPLE, 'pbso4.dat')).read().split('\n')
    open(os.path.join(old, 'pbso4.dat'), 'w').write('\n'.join(dat))
    open(os.path.join(old, 'short.dat'), 'w').write('\n'.join(dat[:4006]) + '\n')
    if run(old, ['pbso4']).returncode != 0:
        sys.exit('the first run of the example failed')
    os.remove(os.path.join(old, LOCK))
    new = {}
    for name, args in JOBS.items():
        d = os.path.join(base, 'new_' + name)
        shutil.copytree(old, d)
        r = run(d, args)
        if r.returncode != 0:
            sys.exit('the complete run of %s failed' % name)
        new[name] = folder(d)
    return old, folder(old), new


def classify(now, old, new):
    """For each file: 'old', 'new', 'both' (the same in either), or a fault."""
    c = {}
    for n in sorted(set(now) | set(old) | set(new)):
        if n not in now:
            c[n] = 'absent'
        elif n.startswith('.'):
            c[n] = 'temporary'
        else:
            o = n in old and now[n] == old[n]
            w = n in new and masked(now[n]) == masked(new[n])
            c[n] = 'both' if o and w else 'old' if o else 'new' if w else 'NEITHER'
    return c


def one_stop(base, old_dir, old, new, i, job, sig, moment):
    d = os.path.join(base, 'w%03d' % i)
    shutil.copytree(old_dir, d)
    p = subprocess.Popen([CRVK] + JOBS[job], cwd=d, env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    time.sleep(moment)
    p.send_signal(sig)  # a process that has ended is not reaped before wait: the signal finds no other
    err = p.communicate()[1].decode(errors='replace')
    rc = p.returncode
    now = folder(d)
    c = classify(now, old, new[job])
    bad = []
    kinds = set(c.values())
    if 'NEITHER' in kinds:
        bad.append('a file that is neither the old one nor the new one: %s' %
                   [n for n, k in c.items() if k == 'NEITHER'])
    if 'old' in kinds and 'new' in kinds:
        bad.append('old and new results side by side: %s' % c)
    temps = [n for n, k in c.items() if k == 'temporary']
    if rc == 0:
        outcome = 'ended first'
        if any(k not in ('new', 'both') for n, k in c.items()):
            bad.append('status 0 without all the new files: %s' % c)
    elif rc == -sig:  # stopped before the program set its handler (or by SIGKILL)
        outcome = 'killed'
        if sig != signal.SIGKILL and now != old:
            bad.append('stopped by the signal itself after the folder changed')
        if temps and not all(re.match(r'^\.pbso4.*\.\d{7}\.\w{6}$', t) for t in temps):
            bad.append('a stray hidden file: %s' % temps)
    elif rc == 128 + sig and sig != signal.SIGKILL:
        outcome = 'interrupted'
        if err.strip().split('\n')[-1] != 'interrupted':
            bad.append('no "interrupted" at the end: %r' % err[-200:])
        if temps:
            bad.append('temporaries left: %s' % temps)
    else:
        outcome = 'status %d' % rc
        bad.append('status %d (%s)' % (rc, err[-200:]))
    if temps and sig == signal.SIGKILL and not bad:  # the next run of the job clears what the kill left
        r = run(d, JOBS[job])
        left = [n for n in os.listdir(d) if n.startswith('.')]
        if r.returncode != 0 or left:
            bad.append('the next run left %s (status %d)' % (left, r.returncode))
    state = 'new' if 'new' in kinds else 'old' if 'old' in kinds or 'both' in kinds else 'none'
    if not bad:
        shutil.rmtree(d)
    return i, job, sig, outcome, state, bad, d


def kills(base):
    old_dir, old, new = prepare(base)
    # The length of a run as the stops see it: as many at once as the stops run.
    workers = min(8, os.cpu_count() or 1)

    def timed(k):
        d = os.path.join(base, 't%d' % k)
        shutil.copytree(old_dir, d)
        t0 = time.time()
        run(d, JOBS['full'])
        return time.time() - t0

    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        length = sorted(pool.map(timed, range(workers)))[workers // 2]
    # Two thirds of the moments over the whole run, one third near its end, where the results go in place.
    rnd = random.Random(147)
    plan = [(i, ('full', 'short')[i % 2], SIGNALS[i % 3],
             rnd.uniform(0.8 * length, 1.05 * length) if (i // 6) % 3 == 2 else rnd.uniform(0, 1.1 * length))
            for i in range(N)]
    tally = collections.Counter()
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for i, job, sig, outcome, state, bad, d in pool.map(lambda a: one_stop(base, old_dir, old, new, *a), plan):
            tally[(signal.Signals(sig).name, outcome, state)] += 1
            for b in bad:
                problems.append('stop %d (%s, %s): %s; folder kept: %s' % (i, job, signal.Signals(sig).name, b, d))
    print('full run %.3f s, %d stops' % (length, N))
    for (sig, outcome, state), n in sorted(tally.items()):
        print('  %-8s %-12s results %-4s %4d' % (sig, outcome, state, n))


def two_runs(base):
    old_dir, old, new = prepare(base)
    # One after the other, each order: the other allowed end states.
    after = {}
    for first, second in (('full', 'short'), ('short', 'full')):
        d = os.path.join(base, 'after_' + first)
        shutil.copytree(old_dir, d)
        run(d, JOBS[first])
        run(d, JOBS[second])
        after[second + ' after ' + first] = folder(d)
    ends = {'full': new['full'], 'short': new['short'], **after}
    rnd = random.Random(7)
    tally = collections.Counter()
    for i in range(N):
        d = os.path.join(base, 'pair%02d' % i)
        shutil.copytree(old_dir, d)
        start = lambda job: subprocess.Popen([CRVK] + JOBS[job], cwd=d, env=ENV, stdin=subprocess.DEVNULL,
                                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        a = start('full')
        time.sleep(rnd.uniform(0, 0.02))
        b = start('short')
        out = {'full': (a, a.communicate()[0].decode(errors='replace')), 'short': (b, b.communicate()[0].decode(errors='replace'))}
        bad = []
        refused = [j for j, (p, _) in out.items() if p.returncode != 0]
        for j in refused:
            other = out['short' if j == 'full' else 'full'][0]
            text = 'is being run in this folder by process %d' % other.pid
            if out[j][0].returncode != 1 or text not in out[j][1]:
                bad.append('%s: status %d without the refusal naming %d: %r' %
                           (j, out[j][0].returncode, other.pid, out[j][1][-300:]))
        if len(refused) == 2:
            bad.append('both refused')
        now = folder(d)
        match = [k for k, f in ends.items() if set(f) == set(now) and all(masked(now[n]) == masked(f[n]) for n in f)]
        if not match:
            bad.append('the folder holds no one run\'s files: %s' % classify(now, old, new['full']))
        tally[(len(refused), match[0] if match else 'MIXED')] += 1
        if bad:
            problems.extend('pair %d: %s; folder kept: %s' % (i, x, d) for x in bad)
        else:
            shutil.rmtree(d)
    print('%d pairs' % N)
    for (refused, end), n in sorted(tally.items()):
        print('  refused %d  files of %-18s %3d' % (refused, end, n))


base = tempfile.mkdtemp(prefix='interrupted_runs_')
(kills if MODE == 'kills' else two_runs)(base)
for p in problems[:20]:
    print('FAULT', p)
if problems:
    sys.exit('%d faults (folders kept under %s)' % (len(problems), base))
shutil.rmtree(base)
