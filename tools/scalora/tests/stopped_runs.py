#!/usr/bin/python3
"""scalora runs stopped at every file call of a run: strace sends SIGTERM (and SIGINT at the commit) when the
run enters its n-th openat, write, close, rename or unlink, for every n the run makes. The folder holds
the three results (.out, .int, .rej) of an earlier run of other data; after each stop every result is the
old run's or the new run's, whole, never a new one beside an old one (the commit may leave one missing, not
mixed), no temporary is left, and the status is 128 + the signal (or 0 when the run ended first; a stop
before the program's handler is in place ends it as the signal does, with the old results).

Usage: stopped_runs.py SCALORA DATA_DIR      (exit 77: no strace here)
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

SCALORA, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
STRACE = shutil.which('strace')
if STRACE is None:
    print('no strace: skipped')
    sys.exit(77)
CALLS = ['openat', 'write', 'close', 'rename', 'unlink']
TEMP = re.compile(r'^\..*\.\d+\.\w{6}$')
RESULTS = ['s.out', 's.int', 's.rej']
SCL = 'Stops\nINPUT %s\nOUTPUT s\nSPGR P 1 21/c 1\ncell 5.1 7.3 8.2 90 104.3 90\nWAVE 1.0\nHKL_T %d\n'
problems = []


# LeakSanitizer cannot run under ptrace: a sanitized program traced by strace would fail at its exit.
ENV = dict(os.environ, ASAN_OPTIONS=':'.join(filter(None, [os.environ.get('ASAN_OPTIONS', ''), 'detect_leaks=0'])))


def run(d, prefix=()):
    return subprocess.run(list(prefix) + [SCALORA, 'job'], cwd=d, env=ENV, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def results(d):
    return {n: open(os.path.join(d, n), 'rb').read() for n in RESULTS if os.path.exists(os.path.join(d, n))}


def state(d, data, code):
    for f in ('p21c_code4.col', 'p21c_code1.hkl'):
        shutil.copy(os.path.join(DATA, f), d)
    with open(os.path.join(d, 'job.scl'), 'w') as f:
        f.write(SCL % (data, code))


base = tempfile.mkdtemp()
old, new = os.path.join(base, 'old'), os.path.join(base, 'new')
for d, data, code in ((old, 'p21c_code4.col', 4), (new, 'p21c_code1.hkl', 1)):
    os.mkdir(d)
    state(d, data, code)
    assert run(d).returncode == 0, d
old_files, new_files = results(old), results(new)
assert len(old_files) == 3 and len(new_files) == 3 and all(old_files[k] != new_files[k] for k in RESULTS)
# the number of calls of each kind a whole run of the new data makes over the old results
trace = os.path.join(base, 'trace')
shutil.copytree(old, trace)
state(trace, 'p21c_code1.hkl', 1)
log = os.path.join(base, 'log')
subprocess.run([STRACE, '-f', '-qq', '-o', log, '-e', 'trace=' + ','.join(CALLS), SCALORA, 'job'], cwd=trace, env=ENV,
               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
count = {c: sum(1 for l in open(log) if re.match(r'\d+\s+%s\(' % c, l)) for c in CALLS}
stops = 0
for call in CALLS:
    for n in range(1, count[call] + 1):
        for sig in (signal.SIGTERM, signal.SIGINT):
            if sig != signal.SIGTERM and call not in ('rename', 'unlink'):
                continue
            w = os.path.join(base, 'w')
            shutil.rmtree(w, ignore_errors=True)
            shutil.copytree(old, w)
            state(w, 'p21c_code1.hkl', 1)
            p = run(w, [STRACE, '-f', '-qq', '-o', '/dev/null', '-e', 'trace=' + call,
                        '-e', 'inject=%s:signal=%s:when=%d' % (call, sig.name, n)])
            stops += 1
            where = '%s %d %s' % (call, n, sig.name)
            got = results(w)
            # before the program installs its handler (the loader's calls) the signal's own end, nothing written
            if p.returncode == -sig and got != old_files:
                problems.append('%s: stopped before the handler, results changed' % where)
            elif p.returncode not in (0, 128 + sig, -sig):
                problems.append('%s: status %d' % (where, p.returncode))
            kinds = set()
            for k, v in got.items():
                kinds.add('old' if v == old_files[k] else 'new' if v == new_files[k] else 'cut')
            if 'cut' in kinds or len(kinds) > 1:
                problems.append('%s: results %s' % (where, sorted(kinds)))
            if p.returncode == 0 and got != new_files:
                problems.append('%s: status 0 without the new results' % where)
            left = [f for f in os.listdir(w) if TEMP.match(f)]
            if left:
                problems.append('%s: temporaries left: %s' % (where, left))
shutil.rmtree(base)
print('%d stops (%s)' % (stops, ', '.join('%s %d' % (c, count[c]) for c in CALLS)))
for p in problems:
    print('FAULT', p)
sys.exit(1 if problems else 0)
