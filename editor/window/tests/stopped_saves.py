#!/usr/bin/python3
"""orvex and quintaro stopped by SIGTERM and SIGINT while they write a file: strace sends the signal when
the program syncs a temporary it is about to put in place (orvex: Save of an edited job; quintaro: its
list of recent files, written when the window closes). The program ends as crvk does: status 128 + the
signal, "interrupted" on standard error, no temporary left beside the file, the file as it was.

Usage: stopped_saves.py ORVEX QUINTARO SOURCE_DIR SCRATCH      (exit 77: no strace here)
"""
import os
import shutil
import signal
import subprocess
import sys

orvex, quintaro, src, scratch = (os.path.abspath(a) for a in sys.argv[1:5])
STRACE = shutil.which('strace')
if STRACE is None:
    print('no strace: skipped')
    sys.exit(77)
failures = []

# The edit and Save of orvex's digits job (editor/window/tests/tof_small_edit_saved.gks).
SAVE = open(os.path.join(src, 'editor', 'window', 'tests', 'tof_small_edit_saved.gks')).read()
SAVE = '\n'.join(l for l in SAVE.splitlines() if not l.startswith('#')) + '\n'


def hidden(d):
    out = []
    for root, _, files in os.walk(d):
        out += [os.path.relpath(os.path.join(root, f), d) for f in files
                if f.startswith('.') and f.count('.') >= 3 and f != '.gks']
    return sorted(out)


def run(name, program, args, script, files, watched, sig):
    d = os.path.join(scratch, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for f in files:
        shutil.copy(f, d)
    with open(os.path.join(scratch, name + '.gks'), 'w') as f:
        f.write(script)
    # LeakSanitizer cannot run under ptrace: a sanitized program traced by strace would fail at its exit.
    env = dict(os.environ, ASAN_OPTIONS=':'.join(filter(None, [os.environ.get('ASAN_OPTIONS', ''), 'detect_leaks=0'])),
               HOME=d, GK_SCRIPT=os.path.join(scratch, name + '.gks'),
               GK_SCRIPT_LOG=os.path.join(scratch, name + '.log'), QT_QPA_PLATFORM='offscreen',
               CORVALIN=os.path.join(src, 'editor', 'share'))
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)
    before = {w: open(os.path.join(d, w), 'rb').read() if os.path.exists(os.path.join(d, w)) else None
              for w in watched}
    p = subprocess.run([STRACE, '-f', '-qq', '-o', os.devnull, '-e', 'trace=fsync',
                        '-e', 'inject=fsync:signal=%s:when=1' % sig.name[3:], program] + args,
                       cwd=d, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=120)
    err = p.stderr.decode(errors='replace')
    left = hidden(d)
    print('%s: exit %d, left %s' % (name, p.returncode, left))
    if p.returncode != 128 + sig.value:
        failures.append('%s: exit %d, expected %d' % (name, p.returncode, 128 + sig.value))
    if 'interrupted' not in err.splitlines():
        failures.append('%s: no "interrupted" line on standard error: %r' % (name, err[-300:]))
    if left:
        failures.append('%s: temporaries left: %s' % (name, left))
    for w, b in before.items():
        now = open(os.path.join(d, w), 'rb').read() if os.path.exists(os.path.join(d, w)) else None
        if now != b:
            failures.append('%s: %s changed' % (name, w))


digits = os.path.join(src, 'editor', 'window', 'tests', 'data', 'digits', 'corundum.pcr')
prf = os.path.join(src, 'plot', 'core', 'tests', 'data', 'pbso4.prf')
for sig in (signal.SIGTERM, signal.SIGINT):
    run('orvex_save_' + sig.name, orvex, ['corundum.pcr'], SAVE, [digits], ['corundum.pcr'], sig)
    run('quintaro_close_' + sig.name, quintaro, ['pbso4.prf'], 'expect status 2 "1 profile"\n', [prf],
        ['pbso4.prf', '.zevra/quintaro.mlf'], sig)
for f in failures:
    print('FAIL:', f)
sys.exit(1 if failures else 0)
