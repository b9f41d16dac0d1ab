#!/usr/bin/python3
"""kovalent runs stopped at every file call: strace sends SIGTERM (and SIGINT at the unlinks) when the run
enters its n-th openat, write, close, rename or unlink, for every n a run of the job makes. The folder also
holds the results of an earlier run of the job (another O position and cut-off) and a file of the user's
named as the old fixed scratch file was (<code>_kov_dist.tmp). After each stop every result is the earlier
run's or this run's, whole, never one beside the other (the commit may leave one missing, not mixed), no
temporary of the run is left, the user's file and the input are as they were, and the status is 128 + the
signal, 0 when the run ended first, or the signal's own end before the program's handler is in place; a
run that ended has listed its distances (the scratch lines read back).

Usage: stopped_runs.py KOVALENT CORVALIN_DIR DATA_DIR      (exit 77: no strace here)
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

KOVALENT, CORVALIN, DATA = (os.path.abspath(a) for a in sys.argv[1:4])
STRACE = shutil.which('strace')
if STRACE is None:
    print('no strace: skipped')
    sys.exit(77)
CALLS = ['openat', 'write', 'close', 'rename', 'unlink']
TEMP = re.compile(r'^\..*\.\d+\.\w{6}$')
USER = b'my notes on the distances\n'
# LeakSanitizer cannot run under ptrace: a sanitized program traced by strace would fail at its exit.
ENV = dict(os.environ, CORVALIN=CORVALIN,
           ASAN_OPTIONS=':'.join(filter(None, [os.environ.get('ASAN_OPTIONS', ''), 'detect_leaks=0'])))
problems = []


RESULTS = ['rutile.bvs', 'rutile_sum.bvs', 'rutile_gen.cif', 'rut_restr.tpcr']
CPU = re.compile(rb'CPU-time: +[0-9.]+')


def results(d):
    return {n: CPU.sub(b'CPU', open(os.path.join(d, n), 'rb').read()) for n in RESULTS
            if os.path.exists(os.path.join(d, n))}


def prepare(d, earlier=None):
    if earlier:
        shutil.copytree(earlier, d)
    else:
        os.makedirs(d)
    shutil.copy(os.path.join(DATA, 'rutile.tsl'), d)
    with open(os.path.join(d, 'rutile_kov_dist.tmp'), 'wb') as f:
        f.write(USER)


base = tempfile.mkdtemp()
# the earlier run: the same job with O moved and a shorter cut-off
old = os.path.join(base, 'old')
prepare(old)
with open(os.path.join(old, 'rutile.tsl'), 'rb') as f:
    text = f.read().replace(b'0.30478  0.30478', b'0.30400  0.30400').replace(b'DMAX 3.2 2.5', b'DMAX 3.0 2.5')
with open(os.path.join(old, 'rutile.tsl'), 'wb') as f:
    f.write(text)
assert subprocess.run([KOVALENT, 'rutile'], cwd=old, env=ENV, stdout=subprocess.DEVNULL).returncode == 0
os.remove(os.path.join(old, 'rutile.tsl'))
old_files = results(old)
new = os.path.join(base, 'new')
prepare(new, old)
assert subprocess.run([KOVALENT, 'rutile'], cwd=new, env=ENV, stdout=subprocess.DEVNULL).returncode == 0
new_files = results(new)
assert len(old_files) == len(RESULTS) and all(old_files[k] != new_files[k] for k in RESULTS), sorted(old_files)
trace = os.path.join(base, 'trace')
prepare(trace, old)
log = os.path.join(base, 'log')
subprocess.run([STRACE, '-f', '-qq', '-o', log, '-e', 'trace=' + ','.join(CALLS), KOVALENT, 'rutile'], cwd=trace,
               env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
count = {c: sum(1 for l in open(log) if re.match(r'\d+\s+%s\(' % c, l)) for c in CALLS}
tsl = open(os.path.join(DATA, 'rutile.tsl'), 'rb').read()
stops = 0
for call in CALLS:
    for n in range(1, count[call] + 1):
        for sig in (signal.SIGTERM, signal.SIGINT):
            if sig == signal.SIGINT and call != 'unlink':
                continue
            w = os.path.join(base, 'w')
            shutil.rmtree(w, ignore_errors=True)
            prepare(w, old)
            p = subprocess.run([STRACE, '-f', '-qq', '-o', '/dev/null', '-e', 'trace=' + call, '-e',
                                'inject=%s:signal=%s:when=%d' % (call, sig.name, n), KOVALENT, 'rutile'],
                               cwd=w, env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
            stops += 1
            where = '%s %d %s' % (call, n, sig.name)
            if p.returncode not in (0, 128 + sig, -sig):
                problems.append('%s: status %d' % (where, p.returncode))
            left = [f for f in os.listdir(w) if TEMP.match(f)]
            if left and p.returncode != -sig:
                problems.append('%s: temporaries left: %s' % (where, left))
            user = os.path.join(w, 'rutile_kov_dist.tmp')
            if not os.path.exists(user) or open(user, 'rb').read() != USER:
                problems.append('%s: the user\'s rutile_kov_dist.tmp changed' % where)
            if open(os.path.join(w, 'rutile.tsl'), 'rb').read() != tsl:
                problems.append('%s: the input changed' % where)
            got = results(w)
            kinds = {'old' if v == old_files[k] else 'new' if v == new_files[k] else 'cut' for k, v in got.items()}
            if 'cut' in kinds or len(kinds) > 1:
                problems.append('%s: results %s' % (where, sorted(kinds)))
            if p.returncode == 0 and got != new_files:
                problems.append('%s: status 0 without the new results' % where)
            if p.returncode == 0 and b'Distances less than' not in got.get('rutile.bvs', b''):
                problems.append('%s: status 0 without the distance listing' % where)
shutil.rmtree(base)
print('%d stops (%s)' % (stops, ', '.join('%s %d' % (c, count[c]) for c in CALLS)))
for p in problems:
    print('FAULT', p)
sys.exit(1 if problems else 0)
