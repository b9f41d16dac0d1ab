#!/usr/bin/python3
"""The result sets of fourier, lamellor, modalist, fetchel and halvex under stops, kills and full files, and crvk's series
file on a full disk.

Each program's folder holds the results of an earlier run of its job (another grid, wavelength or
coordinate), so that every result of a new run differs from the old one.

stops: strace sends SIGTERM when the run enters its n-th openat, write, close, rename or unlink, for every
n a run of the job makes, and SIGKILL at every rename and at the last writes. After a SIGTERM the results
are all the old run's or all the new run's, whole (status 143, or 0 when the run ended first, or the
signal's own end before the handler is in place), and no temporary is left. After a SIGKILL the next
run of the job, one that fails at its start (its input damaged), leaves all the old results or all the
new ones (a commit the kill cut short completed from its journal) and no temporary, wherever it was made.

full: the runs under a file-size limit (every write past it fails, as on a full disk) at levels from 0
to past the largest result: each run ends with status 1 naming a file (or 0 with all the new results),
the results are all old or all new, whole, and no temporary is left.

series: `crvk seq` of two runs stopped (SIGTERM) or killed (SIGKILL) at fixed steps of its first run (its
cycles, its output written, its commit), then run again; and on a small file system filled to levels from 0
to 1.2 MB free (root only, a tmpfs of the test's own): the series file holds the old blocks and whole new
ones, never a cut block, each new block starts a line, and the series after a stop leaves no temporary.
A plain run and a second series of the job, started while a series is between its two runs, are refused
(status 1, naming the series' process) and leave its files as they are.

A result's "new" form is the complete rerun's: the same bytes (clock texts masked), or for lamellor, whose
simulated counts carry a seeded noise, the same lines and length. The listing of a failed run replaces
the old listing (it says why the run failed): it is checked whole, not compared.

Usage: stopped_result_sets.py stops|full|series CORVALIN_DIR SOURCE_DIR name=program ...   (77: nothing to run here)
"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MODE, CORVALIN, SRC = sys.argv[1:4]
PROGRAMS = dict(a.split('=', 1) for a in sys.argv[4:])
STRACE = shutil.which('strace')
CALLS = ['openat', 'write', 'close', 'rename', 'unlink']
TEMP = re.compile(r'^\..*\.\d{7}\.(\w{6})$')
CLOCK = re.compile(rb'\d\d:\d\d:\d\d(\.\d+)?|\d\d/\d\d/\d{4}|\d+-\w{3}-\d{4}|CPU[- ][Tt]ime:.*|[0-9.]+ seconds|'
                   rb'[0-9.]+ minutes|seed for layer sequences: \d+')
ENV = dict(os.environ, CORVALIN=CORVALIN, CRVK_THREADS='1', LANG='C',
           ASAN_OPTIONS=':'.join(filter(None, [os.environ.get('ASAN_OPTIONS', ''), 'detect_leaks=0'])))
problems = []

# program, the files of the job (source, name), its arguments, the change of the earlier run, the
# results, the listing, the damage that makes a run fail at its start, whether counts are seeded noise
JOBS = {
    'fourier': dict(files=[('examples/fourier/abc.inp', 'abc.inp'), ('examples/fourier/acentric.fou', 'acentric.fou')],
                    args=['abc'], earlier=[('abc.inp', b'grid 32 32 32', b'grid 40 40 40'),
                                            ('abc.inp', b'atom Fe1 0.12', b'atom Fe1 0.13'),
                                            ('abc.inp', b'scan 6', b'scan 5')],
                    results=['abc.pks', 'abc.bin', 'abc.vts', 'abc.pdb', 'abc.pgrid'], listing='abc.fout',
                    damage=('abc.inp', b'grid 32 32 32', b'grid 32 32 32 whatever\nwhatever')),
    'lamellor': dict(files=[('stacking/program/tests/data/powder_recursive.lamr', 'powder_recursive.lamr')],
                     args=['powder_recursive.lamr'],
                     earlier=[('powder_recursive.lamr', b'Wavelength 1.5406', b'Wavelength 1.7890'),
                              ('powder_recursive.lamr', b'Cell 2.46 2.46 6.7 120', b'Cell 2.47 2.47 6.71 120'),
                              ('powder_recursive.lamr', b'Powder 5 60 0.02', b'Powder 5 50 0.02')],
                     always=[('powder_recursive.lamr', b'Symm -3m', b'Symm -3m\nPRX_CMD SEQ 3 1 2 1')],
                     results=['powder_recursive.dat', 'powder_recursive.prx', 'powder_recursive_lamr.cif'],
                     listing='powder_recursive.out',
                     damage=('powder_recursive.lamr', b'Wavelength 1.5406', b'Wavelength 1.5406e-10'), noise=['powder_recursive.dat']),
    'modalist': dict(files=[('examples/irreps/lamno3.smb', 'lamno3.smb')], args=['lamno3'],
                     earlier=[('lamno3.smb', b'ATOM Mn1 Mn 0.0 0.0 0.5', b'ATOM Mn1 Mn 0.1 0.2 0.3')],
                     results=['lamno3.mdl', 'lamno3.cv'], listing=None,
                     damage=('lamno3.smb', b'KVEC 0.0', b'KVEC nan'), failure_report='lamno3.mdl'),
    'fetchel': dict(files=[('tools/fetchel/tests/data/125001', '125001'), ('tools/fetchel/tests/data/125002', '125002')],
                    texts=[('runs', b'-ins rl3 -dir . -num 125001 125002 -cod ymn2\n')], args=['-fil', 'runs'],
                    earlier=[('125001', b'Title : powder', b'Title : pwder'), ('125002', b'Title : powder', b'Title : pwder')],
                    results=['ymn2_125001.xys', 'ymn2_125002.xys'], listing='fetchel.log',
                    damage=('runs', b'-cod ymn2', b'-cod ymn2 -bad')),
    'halvex': dict(files=[('examples/pbso4/PbSO4-Wyckoff.cif', 'pbso4.cif')], args=['pbso4.cif'],
                   earlier=[('pbso4.cif', b'0.18820', b'0.18720')], results=['pbso4.pcr'], listing=None,
                   damage=('pbso4.cif', b'_atom_site_fract_x', b'_atom_site_fract_q')),
}


def masked(b):
    return CLOCK.sub(b'#', b)


def same(job, name, got, want):
    if name in JOBS[job].get('noise', []):
        return got.count(b'\n') == want.count(b'\n') and len(got) == len(want) and got.endswith(b'\n')
    return masked(got) == masked(want)


def read(d, names):
    return {n: open(os.path.join(d, n), 'rb').read() for n in names if os.path.isfile(os.path.join(d, n))}


def temporaries(d):
    return sorted(n for n in os.listdir(d) if TEMP.match(n))


def set_up(job, d, changes=()):
    os.makedirs(d)
    for src, name in JOBS[job]['files']:
        shutil.copy(os.path.join(SRC, src), os.path.join(d, name))
    for name, text in JOBS[job].get('texts', []):
        open(os.path.join(d, name), 'wb').write(text)
    for name, old, new in list(JOBS[job].get('always', [])) + list(changes):
        path = os.path.join(d, name)
        text = open(path, 'rb').read()
        assert old in text, (job, old)
        open(path, 'wb').write(text.replace(old, new, 1))


def run(job, d, pre=None, limit=None):
    def child():
        if limit is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))
    return subprocess.run((pre or []) + [PROGRAMS[job]] + JOBS[job]['args'], cwd=d, env=dict(ENV, HOME=d),
                          stdin=subprocess.DEVNULL, capture_output=True, preexec_fn=child)


def states(base, job):
    """The earlier run's folder, its results and the complete rerun's."""
    old = os.path.join(base, job + '_old')
    set_up(job, old, JOBS[job]['earlier'])
    if run(job, old).returncode != 0:
        sys.exit('the earlier run of %s failed' % job)
    # the rerun's input in place of the earlier one
    fresh = os.path.join(base, job + '_input')
    set_up(job, fresh)
    for src, name in JOBS[job]['files']:
        shutil.copy(os.path.join(fresh, name), os.path.join(old, name))
    new = os.path.join(base, job + '_new')
    shutil.copytree(old, new)
    if run(job, new).returncode != 0:
        sys.exit('the rerun of %s failed' % job)
    names = JOBS[job]['results']
    old_files, new_files = read(old, names), read(new, names)
    assert sorted(old_files) == sorted(names) and sorted(new_files) == sorted(names), (job, sorted(old_files))
    assert not [n for n in names if same(job, n, old_files[n], new_files[n])], (job, [n for n in names if same(job, n, old_files[n], new_files[n])])
    return old, old_files, new_files


def verdict(job, d, old_files, new_files, skip=()):
    """'old', 'new', 'none' (no result yet: the first run) or a fault's text; the files in skip are left out."""
    got = {n: b for n, b in read(d, JOBS[job]['results']).items() if n not in skip}
    old_files = {n: b for n, b in old_files.items() if n not in skip}
    new_files = {n: b for n, b in new_files.items() if n not in skip}
    kinds = set()
    for n, b in got.items():
        kinds.add('old' if b == old_files[n] else 'new' if same(job, n, b, new_files[n]) else 'cut ' + n)
    if any(k.startswith('cut') for k in kinds) or len(kinds) > 1:
        return 'results %s' % sorted(kinds)
    if kinds == {'new'} and len(got) != len(new_files):
        return 'new results missing: %s' % sorted(set(new_files) - set(got))
    if kinds == {'old'} and len(got) != len(old_files):
        return 'old results missing: %s' % sorted(set(old_files) - set(got))
    listing = JOBS[job]['listing']
    if listing and os.path.isfile(os.path.join(d, listing)) and not open(os.path.join(d, listing), 'rb').read().endswith(b'\n'):
        return 'the listing is cut'
    return kinds.pop() if kinds else 'none'


def stops(base):
    if STRACE is None:
        print('no strace: skipped')
        sys.exit(77)
    total = 0
    for job in JOBS:
        old, old_files, new_files = states(base, job)
        trace = os.path.join(base, job + '_trace')
        shutil.copytree(old, trace)
        log = os.path.join(base, job + '.log')
        run(job, trace, [STRACE, '-f', '-qq', '-o', log, '-e', 'trace=' + ','.join(CALLS)])
        count = {c: sum(1 for l in open(log) if re.match(r'\d+\s+%s\(' % c, l)) for c in CALLS}
        plan = [(c, n, signal.SIGTERM) for c in CALLS for n in range(1, count[c] + 1)]
        plan += [('rename', n, signal.SIGKILL) for n in range(1, count['rename'] + 1)]
        plan += [('write', n, signal.SIGKILL) for n in range(max(1, count['write'] - 3), count['write'] + 1)]
        for call, n, sig in plan:
            where = '%s: %s %d %s' % (job, call, n, sig.name)
            w = os.path.join(base, 'w')
            shutil.rmtree(w, ignore_errors=True)
            shutil.copytree(old, w)
            p = run(job, w, [STRACE, '-f', '-qq', '-o', '/dev/null', '-e', 'trace=' + call, '-e',
                             'inject=%s:signal=%s:when=%d' % (call, sig.name, n)])
            total += 1
            if sig == signal.SIGKILL:
                if p.returncode not in (0, -sig):
                    problems.append('%s: status %d' % (where, p.returncode))
                # the next run, one that fails at its start, completes or clears what the kill left
                name, a, b = JOBS[job]['damage']
                path = os.path.join(w, name)
                keep = open(path, 'rb').read()
                open(path, 'wb').write(keep.replace(a, b, 1))
                r = run(job, w)
                open(path, 'wb').write(keep)
                if r.returncode != 1:
                    problems.append('%s: the next run, damaged, ended with status %d' % (where, r.returncode))
            elif p.returncode not in (0, 128 + sig, -sig):
                problems.append('%s: status %d' % (where, p.returncode))
            left = temporaries(w)
            if left:
                problems.append('%s: temporaries left: %s' % (where, left))
            # a program whose refused run writes its report (with the refusal) in a result's place: that
            # file is the damaged run's, whole, and the others are judged
            report = JOBS[job].get('failure_report') if sig == signal.SIGKILL else None
            if report:
                text = open(os.path.join(w, report), 'rb').read() if os.path.isfile(os.path.join(w, report)) else b''
                if not text.endswith(b'\n') or b'not finite' not in text:
                    problems.append('%s: the damaged run\'s report %s is not whole' % (where, report))
            v = verdict(job, w, old_files, new_files, skip=(report,) if report else ())
            if v not in ('old', 'new'):
                problems.append('%s: %s' % (where, v))
            if p.returncode == 0 and v != 'new':
                problems.append('%s: status 0 without the new results' % where)
    print('%d stops over %s' % (total, ', '.join(JOBS)))


def full(base):
    total = 0
    for job in JOBS:
        old, old_files, new_files = states(base, job)
        top = max(len(b) for b in new_files.values()) + 4096
        for level in sorted(set([0, 1, 100, 4096] + list(range(0, top, max(1, top // 24))))):
            where = '%s: file-size limit %d B' % (job, level)
            w = os.path.join(base, 'w')
            shutil.rmtree(w, ignore_errors=True)
            shutil.copytree(old, w)
            p = run(job, w, limit=level)
            total += 1
            said = (p.stdout + p.stderr).decode('latin-1')
            if p.returncode not in (0, 1):
                problems.append('%s: status %d' % (where, p.returncode))
            if p.returncode == 1 and not any(n in said for n in JOBS[job]['results'] + [JOBS[job]['listing'] or '']):
                problems.append('%s: status 1 naming no file: %r' % (where, said[-300:]))
            left = temporaries(w)
            if left:
                problems.append('%s: temporaries left: %s' % (where, left))
            v = verdict(job, w, old_files, new_files)
            if v not in ('old', 'new') or (p.returncode == 0) != (v == 'new'):
                problems.append('%s: status %d, %s' % (where, p.returncode, v))
    print('%d runs under a file-size limit over %s' % (total, ', '.join(JOBS)))


def whole_blocks(seq, seq0, block):
    """Why the series file is not the old one followed by whole blocks starting their lines, or ''."""
    tail = seq[len(seq0):]
    lines = [l for l in tail.split(b'\n')[:-1] if not l.startswith(b'SERIES_WARNING')]
    if not seq.startswith(seq0) or not seq.endswith(b'\n') or len(lines) % block.count(b'\n'):
        return 'the series file ends %r' % seq[-60:]
    if tail and not tail.startswith(b'NEW_REFINEMENT'):
        return 'a new block that does not start a line: %r' % tail[:60]
    return ''


def series_held(base, argv, old, env):
    """A series held between its two runs (it stops itself there: SIGSTOP at the step series_run), a plain
    run and a second series of the job started meanwhile: each refused with status 1, naming the series'
    process, the folder as the series left it; the series let go ends as one undisturbed from the same
    state: every file the same (clock texts masked), its blocks in order."""
    files = lambda d: {n: masked(open(os.path.join(d, n), 'rb').read()) for n in sorted(os.listdir(d)) if n != 'pbso4.lock'}
    ref = os.path.join(base, 'held_ref')
    shutil.copytree(old, ref)
    r0 = subprocess.run(argv, cwd=ref, env=env, capture_output=True, stdin=subprocess.DEVNULL)
    w = os.path.join(base, 'held')
    shutil.copytree(old, w)
    p = subprocess.Popen(argv, cwd=w, env=dict(env, TESSERA_TEST_STOP_AT='series_run:%d' % signal.SIGSTOP),
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stopped():
        try:
            return open('/proc/%d/stat' % p.pid).read().rsplit(')', 1)[1].split()[0] == 'T'
        except OSError:
            return False

    deadline = time.monotonic() + 120
    while not stopped() and p.poll() is None and time.monotonic() < deadline:
        time.sleep(0.01)
    if not stopped():
        p.kill()
        p.wait()
        return problems.append('held series: it did not stop after its first run (status %s)' % p.returncode)
    held = files(w)
    refusal = 'The job pbso4 is being run in this folder by process %d: one run of a job at a time' % p.pid
    for what, args in (('a plain run', [argv[0], 'pbso4']), ('a second series', argv)):
        r = subprocess.run(args, cwd=w, env=env, capture_output=True, stdin=subprocess.DEVNULL, timeout=300)
        text = (r.stdout + r.stderr).decode(errors='replace')
        print('%-40s status %d, %s' % (what + ' beside the held series', r.returncode, 'refused' if refusal in text else 'ran'))
        if r.returncode != 1 or refusal not in text:
            problems.append('%s beside a series held between its runs: status %d, %r' % (what, r.returncode, text[-300:]))
        if files(w) != held:
            problems.append('%s beside a series held between its runs changed %s' % (
                what, [n for n in set(held) | set(files(w)) if held.get(n) != files(w).get(n)]))
    while p.poll() is None and time.monotonic() < deadline:
        if stopped():
            os.kill(p.pid, signal.SIGCONT)
        time.sleep(0.01)
    if p.poll() is None:
        p.kill()
    p.wait()
    now, want = files(w), files(ref)
    blocks = re.findall(rb'NEW_REFINEMENT\s+(\S+)', now.get('pbso4.seq', b''))
    print('%-40s status %d, blocks %s' % ('the series let go', p.returncode, b' '.join(blocks).decode()))
    if p.returncode != r0.returncode or now != want:
        problems.append('the series held between its runs: status %d (undisturbed %d), files unlike the undisturbed'
                        ' series\' %s' % (p.returncode, r0.returncode, [n for n in set(now) | set(want) if now.get(n) != want.get(n)]))


def series_copies_killed(base, argv, series_dir, env):
    """A series killed in its first run before its commit and in it (before its first rename and after it),
    then a series of the second file alone, whose start does what the kill left: the first run's numbered
    copies stay the previous series' when the kill came before the commit, and are the undisturbed
    series' when it came in it (the commit completed), never one beside the other's control file."""
    argv = argv[:10] + ['Y'] + argv[11:]  # the calculated patterns as well
    def fresh(name):
        w = os.path.join(base, name)
        os.makedirs(w)
        for f in ('pbso4.pcr', 'pbso4_1.dat', 'pbso4_2.dat', 'temperatures.txt'):
            shutil.copy(os.path.join(series_dir, f), w)
        return w
    ref = fresh('copies_ref')
    subprocess.run(argv, cwd=ref, env=env, capture_output=True, stdin=subprocess.DEVNULL)
    want = read(ref, ['pbso4.pcr', 'pbso4_1.prf', 'pbso4_1.calc'])
    for stop in ('final:9', 'commit_start:9', 'commit:9'):
        w = fresh('copies_' + stop.replace(':', '_'))
        for n in ('pbso4_1.prf', 'pbso4_1.calc'):  # a previous series' copies
            open(os.path.join(w, n), 'wb').write(b'an earlier series\n')
        stale = read(w, ['pbso4_1.prf', 'pbso4_1.calc'])
        r = subprocess.run(argv, cwd=w, env=dict(env, TESSERA_TEST_STOP_AT=stop), capture_output=True,
                           stdin=subprocess.DEVNULL)
        second = argv[:4] + ['2', '2'] + argv[6:]
        r2 = subprocess.run(second, cwd=w, env=env, capture_output=True, stdin=subprocess.DEVNULL)
        got = read(w, ['pbso4_1.prf', 'pbso4_1.calc'])
        placed = got == {n: want[n] for n in got}
        print('%-40s status %d then %d, first copies %s' % ('series killed at ' + stop, r.returncode, r2.returncode,
                                                            'new' if placed else 'old' if got == stale else 'mixed'))
        if r.returncode != -9 or r2.returncode:
            problems.append('series killed at %s: status %d, then %d' % (stop, r.returncode, r2.returncode))
        if stop == 'final:9' and got != stale:
            problems.append('series killed before its first commit: its first copies %s changed' % sorted(got))
        if stop != 'final:9' and not (placed and set(got) == {'pbso4_1.prf', 'pbso4_1.calc'}):
            problems.append('series killed at %s, its commit completed: its first copies are not the run\'s' % stop)
        if temporaries(w):
            problems.append('series killed at %s: temporaries left %s' % (stop, temporaries(w)))


def series(base):
    crvk = PROGRAMS['crvk']
    series_dir = os.path.join(SRC, 'examples/pbso4_series')
    argv = [crvk, 'seq', 'pbso4', 'pbso4_', '1', '2', 'Y', 'N', 'N', 'N', 'N', 'n', '-temp', 'temperatures.txt']
    old = os.path.join(base, 'old')
    os.makedirs(old)
    for f in ('pbso4.pcr', 'pbso4_1.dat', 'pbso4_2.dat', 'temperatures.txt'):
        shutil.copy(os.path.join(series_dir, f), old)
    env = dict(ENV, HOME=base)
    subprocess.run(argv, cwd=old, env=env, capture_output=True, stdin=subprocess.DEVNULL)
    seq0 = open(os.path.join(old, 'pbso4.seq'), 'rb').read()
    block = seq0[seq0.index(b'NEW_REFINEMENT'):seq0.index(b'NEW_REFINEMENT', 1)]
    # A series stopped or killed at fixed steps of its first run, then run again to its end: the series
    # file is whole after each, and the next series leaves no temporary.
    for stop in ('cycle:15', 'final:15', 'final:9', 'commit:9', 'commit:15'):
        w = os.path.join(base, 'stop')
        shutil.rmtree(w, ignore_errors=True)
        shutil.copytree(old, w)
        r = subprocess.run(argv, cwd=w, env=dict(env, TESSERA_TEST_STOP_AT=stop), capture_output=True,
                           stdin=subprocess.DEVNULL)
        for when in ('stopped', 'next'):
            seq = open(os.path.join(w, 'pbso4.seq'), 'rb').read()
            if whole_blocks(seq, seq0, block):
                problems.append('series %s at %s: %s' % (when, stop, whole_blocks(seq, seq0, block)))
            if when == 'stopped':
                if r.returncode not in (-9, 143):
                    problems.append('series stopped at %s: status %d' % (stop, r.returncode))
                r = subprocess.run(argv, cwd=w, env=env, capture_output=True, stdin=subprocess.DEVNULL)
        if r.returncode or temporaries(w):
            problems.append('the series after a stop at %s: status %d, temporaries %s' % (stop, r.returncode, temporaries(w)))
    series_copies_killed(base, argv, series_dir, env)
    series_held(base, argv, old, env)
    if os.geteuid() != 0:
        print('5 stopped series; not root: no file system of the test\'s own for the fill levels')
        return
    mnt = os.path.join(base, 'mnt')
    os.makedirs(mnt)
    size = sum(os.path.getsize(os.path.join(old, f)) for f in os.listdir(old)) + 1500000
    if subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=%d' % size, 'tmpfs', mnt], capture_output=True).returncode:
        print('5 stopped series; no tmpfs may be mounted here for the fill levels')
        return
    subprocess.run(['umount', mnt])
    runs = 0
    statuses = []
    for free in list(range(0, 200000, 12500)) + list(range(200000, 1400000, 200000)):
        subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=%d' % size, 'tmpfs', mnt], check=True)
        try:
            w = os.path.join(mnt, 'job')
            shutil.copytree(old, w)
            st = os.statvfs(mnt)
            with open(os.path.join(mnt, 'filler'), 'wb') as f:
                f.write(b'\0' * max(0, st.f_bavail * st.f_frsize - free))
            r = subprocess.run(argv, cwd=w, env=env, capture_output=True, stdin=subprocess.DEVNULL)
            runs += 1
            statuses.append(r.returncode)
            seq = open(os.path.join(w, 'pbso4.seq'), 'rb').read()
            if whole_blocks(seq, seq0, block):
                problems.append('%d B free: status %d, %s' % (free, r.returncode, whole_blocks(seq, seq0, block)))
            if temporaries(w):
                problems.append('%d B free: temporaries left: %s' % (free, temporaries(w)))
        finally:
            subprocess.run(['umount', mnt])
    print('5 stopped series; %d series runs on a nearly full file system (%d failed)' % (runs, sum(1 for s in statuses if s)))


base = tempfile.mkdtemp(prefix='stopped_result_sets_')
{'stops': stops, 'full': full, 'series': series}[MODE](base)
for p in problems[:30]:
    print('FAULT', p)
if problems:
    sys.exit('%d faults (folders under %s)' % (len(problems), base))
shutil.rmtree(base)
