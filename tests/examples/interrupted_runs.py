#!/usr/bin/python3
"""Runs of crvk stopped at random moments, and two runs of one job at once, on the PbSO4 example.

kills: after a complete run (the old results), two jobs are run again from that state: "pbso4" (6001
points) and "pbso4 short" (4000 points, the first lines of the scan, so that every result differs).
Each run is stopped at a moment drawn over its whole length by SIGKILL, SIGTERM or SIGINT. After each
stop every file of the folder must be the old run's (byte for byte) or the complete new run's (clock
texts masked) or absent, and all the result files present must come from one run: never a new listing
beside an old profile (but for a SIGKILL while the results are put in place: the next run, even one
that fails at its set-up, completes the renames from the commit's journal). After SIGTERM and SIGINT
no temporary is left, and the run ended with status
130/143 and "interrupted"; a run that ended before the signal came ended with status 0 and all its new
files; a run stopped before the program began left the folder as it was. A run killed (SIGKILL) may
leave temporaries: the next run of the job removes them.

two-runs: "pbso4" and "pbso4 short" started together in one folder: one of them is refused, naming
the other's process id, or they ran one after the other; the folder holds the files of one of the
runs (or of one after the other), whole.

failures: a table of failed and stopped reruns at fixed moments (no timing: the process signals itself
at a named step, TESSERA_TEST_STOP_AT), over three kinds of job, each from the state a complete run
left: the X-ray PbSO4 job, the TOF corundum job (with its shared TOF_irf_file.irf) and a single-crystal
job. A rerun that fails at its set-up (the data file gone), in its cycles (a singular matrix) or at
its last write (a folder where the viewer file goes) exits 1 and leaves every old file byte for byte,
its listing in job.failed.out with the reason; a stop by SIGHUP, SIGPIPE or SIGQUIT in the set-up
or the cycles, and a SIGTERM after the output is written but before the commit, leave the old files
and no temporary, status 128 + the signal; a SIGTERM or SIGINT during the commit waits for its end (all the new files, no temporary, 143
or 130); a SIGKILL during the commit leaves its journal, and the next run, even one that fails at its
set-up, completes the commit: all the new files, no temporary; but after a SIGKILL before the commit's
first rename and the user's edit of the control file, the next run leaves every old file and the edit,
and says that it kept it.

Every verdict holds for every stop moment: the moments only decide which of the allowed outcomes
is seen. Usage: interrupted_runs.py CRVK CORVALIN_DIR EXAMPLE_DIR kills|two-runs|failures [N]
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
    temps = [n for n, k in c.items() if k == 'temporary']
    if 'old' in kinds and 'new' in kinds:
        if sig == signal.SIGKILL and any(t.endswith('.commit') for t in temps):
            # Killed as it put its results in place: the next run of the job, even one that fails at
            # its set-up, renames the rest.
            os.rename(os.path.join(d, 'pbso4.dat'), os.path.join(d, 'away.dat'))
            run(d, JOBS['full'])
            os.rename(os.path.join(d, 'away.dat'), os.path.join(d, 'pbso4.dat'))
            after = {n: b for n, b in folder(d).items() if not n.endswith('.failed.out')}
            if set(after) != set(new[job]) or any(masked(after[n]) != masked(new[job][n]) for n in after):
                bad.append('a commit cut short by SIGKILL not completed by the next run: %s' %
                           classify(after, old, new[job]))
            return i, job, sig, 'killed in commit', 'new', bad, d
        bad.append('old and new results side by side: %s' % c)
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


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(EXAMPLE)))
# The kinds of job: the files of the folder, the command, the data file, the atom whose occupancy 0
# makes the matrix singular, the viewer file written at the run's end.
KINDS = {
    'xray': ([os.path.join(EXAMPLE, f) for f in ('pbso4.pcr', 'PBSO4.XRA', 'INST_XRY.PRM')], ['pbso4'],
             'PBSO4.XRA', 'O3', 'pbso41.prx'),
    'tof': ([os.path.join(ROOT, 'examples/tof', f) for f in ('corundum.pcr', 'corundum_tof.xys')],
            ['corundum', 'corundum_tof.xys'], 'corundum_tof.xys', 'O', 'corundum1.prx'),
    'single crystal': ([os.path.join(ROOT, 'tests/examples/data/fourier_sigf/ref.pcr'),
                        (os.path.join(ROOT, 'refine/console/tests/data/integrated/pbso4_sx.int'), 'ref.int')],
                       ['ref'], 'ref.int', 'O3', 'ref1.prx'),
}


def results(d):
    """The folder's files but the failed run's listing."""
    return {n: open(os.path.join(d, n), 'rb').read() for n in sorted(os.listdir(d))
            if os.path.isfile(os.path.join(d, n)) and not n.endswith(('.failed.out', '.lock'))}


def zero_occupancy(d, code, atom):
    path = os.path.join(d, code + '.pcr')
    lines = open(path).read().split('\n')
    for i, l in enumerate(lines):
        v = l.split()
        if v and v[0] == atom and len(v) >= 11:
            v[6] = '0.00000'
            lines[i] = '%-7s%-7s' % (v[0], v[1]) + ''.join('%9s' % x for x in v[2:7]) + ''.join('%4s' % x for x in v[7:])
            open(path, 'w').write('\n'.join(lines))
            return
    sys.exit('no atom %s in %s' % (atom, path))


def failures(base):
    bad = []

    def prepare_kind(kind):
        files, args, data, atom, viewer = KINDS[kind]
        old = os.path.join(base, kind.replace(' ', '_') + '_old')
        os.mkdir(old)
        for f in files:
            src, name = f if isinstance(f, tuple) else (f, os.path.basename(f))
            shutil.copy(src, os.path.join(old, name))
        if run(old, args).returncode != 0:
            sys.exit('the first run of the %s job failed' % kind)
        new = old + '_new'
        shutil.copytree(old, new)
        if run(new, args).returncode != 0:
            sys.exit('the second run of the %s job failed' % kind)
        return old, results(old), results(new)

    def case(kind, name, old_dir, old, new):
        files, args, data, atom, viewer = KINDS[kind]
        code = args[0]
        d = os.path.join(base, '%s_%s' % (kind.replace(' ', '_'), name.replace(' ', '_')))
        shutil.copytree(old_dir, d)
        env = dict(ENV)
        expect_old = dict(old)
        fail_listing = None
        if name == 'set-up failure':
            os.rename(os.path.join(d, data), os.path.join(d, data + '.away'))
            expect_old[data + '.away'] = expect_old.pop(data)
            fail_listing = 'does not exist'
        elif name == 'cycle failure':
            zero_occupancy(d, code, atom)
            expect_old[code + '.pcr'] = open(os.path.join(d, code + '.pcr'), 'rb').read()
            fail_listing = 'Singular matrix'
        elif name == 'last write failure':
            os.remove(os.path.join(d, viewer))
            os.mkdir(os.path.join(d, viewer))
            del expect_old[viewer]
            fail_listing = viewer
        if name.startswith(('stop ', 'kill ')):
            step, sig = name.split()[1], getattr(signal, name.split()[2])
            env['TESSERA_TEST_STOP_AT'] = '%s:%d' % (step, sig)
        r = subprocess.run([CRVK] + args, cwd=d, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
        rc, err = r.returncode, r.stderr.decode(errors='replace')
        now = results(d)
        temps = [n for n in now if n.startswith('.')]
        faults = []
        same = lambda want: set(now) == set(want) and all(now[n] == want[n] for n in want)
        same_new = lambda: set(now) == set(new) and all(masked(now[n]) == masked(new[n]) for n in new)
        if fail_listing is not None:
            listing = os.path.join(d, code + '.failed.out')
            if rc != 1:
                faults.append('status %d, not 1' % rc)
            if not same(expect_old):
                faults.append('the old results changed: %s' % sorted(n for n in set(now) | set(expect_old)
                                                                   if now.get(n) != expect_old.get(n)))
            if not os.path.exists(listing) or fail_listing not in open(listing, errors='replace').read():
                faults.append('no %s.failed.out naming %r' % (code, fail_listing))
        elif name.startswith('kill commit_start'):
            # Killed before its first rename; then the user saves an edit of the control file (by a
            # rename, as an editor does): the next run keeps the edit and every old result, and says so.
            journals = [n for n in temps if n.endswith('.commit')]
            if rc != -signal.SIGKILL or not journals:
                faults.append('status %d, journal %s' % (rc, journals))
            pcr = os.path.join(d, code + '.pcr')
            edited = b'! edited after the kill\n' + open(pcr, 'rb').read()
            open(pcr + '.edit', 'wb').write(edited)
            os.rename(pcr + '.edit', pcr)
            os.rename(os.path.join(d, data), os.path.join(d, data + '.away'))
            r = subprocess.run([CRVK] + args, cwd=d, env=ENV, stdin=subprocess.DEVNULL, capture_output=True)
            os.rename(os.path.join(d, data + '.away'), os.path.join(d, data))
            now = results(d)
            want = dict(old, **{code + '.pcr': edited})
            if r.returncode != 1 or not same(want):
                faults.append('after the edit and the next run (status %d) the folder is not the old run\'s with '
                              'the edit: %s' % (r.returncode, sorted(n for n in set(now) | set(want)
                                                                     if now.get(n) != want.get(n))))
            if b'Kept as it stands' not in r.stdout:
                faults.append('the next run does not say that it kept the edited control file')
        elif name.startswith('kill '):
            journals = [n for n in temps if n.endswith('.commit')]
            if rc != -signal.SIGKILL or not journals:
                faults.append('status %d, journal %s' % (rc, journals))
            # The next run, one that fails at its set-up, completes the commit the kill cut short.
            os.rename(os.path.join(d, data), os.path.join(d, data + '.away'))
            r = run(d, args)
            os.rename(os.path.join(d, data + '.away'), os.path.join(d, data))
            now = results(d)
            if r.returncode != 1 or not same_new():
                faults.append('after the next run (status %d) the folder is not the new run\'s: %s' %
                              (r.returncode, sorted(n for n in set(now) | set(new)
                                                    if masked(now.get(n, b'')) != masked(new.get(n, b'')))))
        else:
            sig = getattr(signal, name.split()[2])
            if rc != 128 + sig or err.strip().split('\n')[-1] != 'interrupted':
                faults.append('status %d, error stream ends %r' % (rc, err[-100:]))
            if temps:
                faults.append('temporaries left: %s' % temps)
            if name.startswith('stop commit'):
                if not same_new():
                    faults.append('not all the new results after a stop during the commit')
            elif not same(old):
                faults.append('the old results changed')
        if not faults:
            shutil.rmtree(d)
        return ['%s, %s: %s; folder kept: %s' % (kind, name, f, d) for f in faults]

    names = ['set-up failure', 'cycle failure', 'last write failure', 'stop cycle SIGHUP', 'stop cycle SIGQUIT',
             'stop setup SIGHUP', 'stop cycle SIGPIPE', 'stop final SIGTERM', 'stop commit SIGTERM',
             'stop commit SIGINT', 'kill commit SIGKILL', 'kill commit_start SIGKILL']
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        states = dict(zip(KINDS, pool.map(prepare_kind, KINDS)))
        plan = [(k, n) + states[k] for k in KINDS for n in names]
        for found in pool.map(lambda a: case(*a), plan):
            bad.extend(found)
    problems.extend(bad)
    print('%d failed or stopped reruns over %d kinds of job' % (len(plan), len(KINDS)))


base = tempfile.mkdtemp(prefix='interrupted_runs_')
{'kills': kills, 'two-runs': two_runs, 'failures': failures}[MODE](base)
for p in problems[:20]:
    print('FAULT', p)
if problems:
    sys.exit('%d faults (folders kept under %s)' % (len(problems), base))
shutil.rmtree(base)
