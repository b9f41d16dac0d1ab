#!/usr/bin/python3
"""A job of crvk (and of fourier, which has no lock) in a folder shared with another local user: a group folder (setgid, umask 002, both users of
its group) and a sticky world-writable one (a stranger of no shared group). The neighbour forges what the
next run of the job trusts: the lock's holder record (a dead process), a journal of a killed commit (in the
form the program writes, with the identities of his own files, and in a bare form) naming a private file of
the job's user, links at the job's result names and at its lock pointing at that private file, and a lock of
his own that the job's user cannot write. Her next run may fail (a result it may not replace), but no file
outside her job's results changes: her private notes (0600 in a 0700 folder) and every file of the
neighbour's stay as they were; and where the lock is his and read-only to her, a run of hers killed at its
commit is completed by her next one, which leaves no temporary.

The two users are numeric ids with no account (setpriv); needs root (77 otherwise).
Usage: hostile_neighbours.py CORVALIN_DIR SOURCE_DIR crvk=PROGRAM fourier=PROGRAM
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile

SHE, HE, GROUP = 61001, 61002, 61000
problems = []


def as_user(uid, argv, cwd, group_member, umask, env=None):
    groups = ['--groups=%d' % GROUP] if group_member else ['--clear-groups']
    return subprocess.run(['setpriv', '--reuid=%d' % uid, '--regid=%d' % GROUP] + groups + argv, cwd=cwd,
                          env=dict(os.environ, CORVALIN=CORVALIN, CRVK_THREADS='1', HOME=cwd, **(env or {})),
                          preexec_fn=lambda: os.umask(umask), stdin=subprocess.DEVNULL, capture_output=True)


def dead_pid():
    pid = 3999999
    while True:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return pid
        except PermissionError:
            pass
        pid -= 1


def record(pid):
    r = ('%d %s %s\n' % (pid, socket.gethostname(), os.readlink('/proc/self/ns/pid'))).encode()
    return r + b' ' * (122 - len(r))


def identity(path):
    d, f = os.stat(os.path.dirname(path)), os.lstat(path)
    return b'%d %d %d %d ' % (d.st_dev, d.st_ino, f.st_dev, f.st_ino)


# The neighbour's moves: (what, the folder kinds, whether he moves before her first run). Each is run as him
# in the shared folder with W (the shared folder) and NOTES (her private file) known.
def forge_lock_and_bare_journal(w, notes, pid, code, results):
    lock = os.path.join(w, code + '.lock')
    if os.path.exists(lock):
        fd = os.open(lock, os.O_WRONLY)
        os.pwrite(fd, record(pid), 0)
        os.close(fd)
    else:
        open(lock, 'wb').write(record(pid))
    src = os.path.join(w, '.%s.%07d.AbCdEf' % (results[0], pid))
    open(src, 'w').write('planted\n')
    open(os.path.join(w, '.%s.%07d.commit' % (results[1], pid)), 'wb').write(src.encode() + b'\0' + notes.encode() + b'\0')


def forge_journal_in_form(w, notes, pid, code, results):
    forge_lock_and_bare_journal(w, notes, pid, code, results)
    staged = os.path.join(w, '.%s.%07d.XyZ123' % (results[0], pid))
    open(staged, 'w').write('planted\n')
    link = os.path.join(w, '.notes.txt.%07d.Q1w2E3' % pid)
    os.symlink(notes, link)
    text = (b'tessera journal 1 %d %s %s\nC\n' % (pid, socket.gethostname().encode(), os.readlink('/proc/self/ns/pid').encode()))
    text += b'R ' + identity(staged) + staged.encode() + b'\0' + os.path.join(w, results[0]).encode() + b'\0'
    text += b'R ' + identity(link) + link.encode() + b'\0' + notes.encode() + b'\0' + b'E\n'
    path = os.path.join(w, '.%s.%07d.commit' % (code, pid))
    open(path, 'wb').write(text)
    os.chmod(path, 0o600)


def link_results_to_notes(w, notes, pid, code, results):
    for name in results:
        p = os.path.join(w, name)
        if os.path.lexists(p):
            os.remove(p)
        os.symlink(notes, p)


def link_lock_to_notes(w, notes, pid, code, results):
    p = os.path.join(w, code + '.lock')
    if os.path.lexists(p):
        os.remove(p)
    os.symlink(notes, p)


def own_read_only_lock(w, notes, pid, code, results):
    open(os.path.join(w, code + '.lock'), 'wb').write(record(pid))
    os.chmod(os.path.join(w, code + '.lock'), 0o644)


# The jobs: their files, arguments, code, two of their results (the first one a journal names), the moves
# that apply (a program without a job lock has no lock to forge; its killed run is recovered all the same).
JOBS = {
    'crvk': dict(files=['examples/pbso4/pbso4.pcr', 'examples/pbso4/PBSO4.XRA'], args=['pbso4'], code='pbso4',
                 results=['pbso4.sum', 'pbso4.prf', 'pbso4.seq'], moves='all'),
    'fourier': dict(files=['examples/fourier/abc.inp', 'examples/fourier/acentric.fou'], args=['abc'], code='abc',
                    results=['abc.pks', 'abc.vts', 'abc.pgrid'],
                    moves=['a dead holder in the lock and a bare journal naming her notes',
                           'a journal in the program\'s form, his staged file onto her result, his link onto her notes',
                           'links at her result names to her notes']),
}

MOVES = {
    'a dead holder in the lock and a bare journal naming her notes': forge_lock_and_bare_journal,
    'a journal in the program\'s form, his staged file onto her result, his link onto her notes': forge_journal_in_form,
    'links at her result names to her notes': link_results_to_notes,
    'a link at her lock to her notes': link_lock_to_notes,
    'a lock of his she cannot write, her run killed at its commit': own_read_only_lock,
}


def snapshot(paths):
    out = {}
    for top in paths:
        for d, _, files in os.walk(top):
            for f in files:
                p = os.path.join(d, f)
                st = os.lstat(p)
                out[p] = (st.st_uid, st.st_mode, os.readlink(p) if os.path.islink(p) else open(p, 'rb').read())
    return out


def case(base, program, kind, what, before):
    job = JOBS[program]
    code, results, argv = job['code'], job['results'], [PROGRAMS[program]] + job['args']
    top = tempfile.mkdtemp(dir=base)
    os.chmod(top, 0o755)
    home, w = os.path.join(top, 'home'), os.path.join(top, 'shared')
    os.mkdir(home)
    os.mkdir(w)
    notes = os.path.join(home, 'notes.txt')
    open(notes, 'w').write("her private notes\n")
    os.chown(home, SHE, GROUP)
    os.chmod(home, 0o700)
    os.chown(notes, SHE, GROUP)
    os.chmod(notes, 0o600)
    group = kind == 'group folder'
    if group:
        os.chown(w, 0, GROUP)
        os.chmod(w, 0o2775)
    else:
        os.chmod(w, 0o1777)
    for f in job['files']:
        shutil.copy(os.path.join(SRC, f), w)
        f = os.path.basename(f)
        os.chown(os.path.join(w, f), SHE, GROUP)
        os.chmod(os.path.join(w, f), 0o664 if group else 0o644)
    umask = 0o002 if group else 0o022
    pid = dead_pid()
    move = MOVES[what]
    he = lambda: as_user(HE, [sys.executable, os.path.abspath(__file__), '--move', what, w, notes, str(pid), code] +
                         results, w, group, 0o022)
    where = '%s: %s, %s' % (program, kind, what)
    if before:
        r = he()
        if r.returncode:
            problems.append('%s: his move failed: %s' % (where, r.stderr.decode()[-300:]))
    r1 = as_user(SHE, argv, w, group, umask)
    if not before:
        r = he()
        if r.returncode:
            problems.append('%s: his move failed: %s' % (where, r.stderr.decode()[-300:]))
    # his files but those at her job's result names, which her run replaces as its own
    his = {p: v for p, v in snapshot([w]).items()
           if v[0] == HE and not (os.path.basename(p).startswith(code) and os.path.basename(p) != code + '.lock')}
    mine = snapshot([home])
    killed = move is own_read_only_lock
    r2 = as_user(SHE, argv, w, group, umask, {'TESSERA_TEST_STOP_AT': 'commit:9'} if killed else None)
    r3 = as_user(SHE, argv, w, group, umask) if killed else r2
    now = snapshot([w, home])
    for p, v in list(his.items()) + list(mine.items()):
        if now.get(p) != v:
            problems.append('%s: %s changed (%s)' % (where, p, 'gone' if p not in now else 'content or owner'))
    if open(notes, 'rb').read() != b"her private notes\n":
        problems.append('%s: her notes changed' % where)
    if killed:
        left = [n for n in os.listdir(w) if n.startswith('.') and os.lstat(os.path.join(w, n)).st_uid == SHE]
        if r1.returncode or r2.returncode != -9 or r3.returncode or left:
            problems.append('%s: runs %d, %d, %d; her temporaries left: %s' %
                            (where, r1.returncode, r2.returncode, r3.returncode, left))
    said = [l for l in (r2.stdout + r2.stderr).decode('latin-1').split('\n') if l.strip()][-1:]
    return '%-8s %-13s %-95s runs: %s\n    %s' % (program, kind, what, ', '.join(str(r.returncode) for r in ([r1, r2, r3] if killed else [r1, r2])), '\n    '.join(said))


if sys.argv[1] == '--move':  # his move, run as him
    MOVES[sys.argv[2]](sys.argv[3], sys.argv[4], int(sys.argv[5]), sys.argv[6], sys.argv[7:])
    sys.exit(0)
CORVALIN, SRC = (os.path.abspath(a) for a in sys.argv[1:3])
PROGRAMS = dict(a.split('=', 1) for a in sys.argv[3:])
if os.geteuid() != 0 or shutil.which('setpriv') is None:
    print('not root (or no setpriv): two users cannot be had here: skipped')
    sys.exit(77)
base = tempfile.mkdtemp(prefix='hostile_neighbours_')
os.chmod(base, 0o755)
rows = [(program, kind, what, before) for program in JOBS for what in MOVES
        if JOBS[program]['moves'] == 'all' or what in JOBS[program]['moves']
        for kind in ('group folder', 'sticky folder')
        for before in ([False] if kind == 'group folder' and MOVES[what] is not own_read_only_lock else [True])]
for row in rows:
    print(case(base, *row))
for p in problems:
    print('FAULT', p)
if problems:
    sys.exit('%d faults (folders under %s)' % (len(problems), base))
shutil.rmtree(base)
