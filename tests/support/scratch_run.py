#!/usr/bin/env python3
"""Runs one Python check with a scratch folder of its own as TMPDIR and removes the folder when the check
ends, passed or failed: the checks make their work folders with tempfile, and a run of the suite left
gigabytes of them in /tmp. TESSERA_KEEP_SCRATCH=1 keeps the folder (its path is printed) for a look."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

scratch = tempfile.mkdtemp(prefix='tessera_check_')
# open to others as /tmp is: the checks that run programs as other users make their folders below it
os.chmod(scratch, 0o755)
child = subprocess.Popen([sys.executable] + sys.argv[1:], env=dict(os.environ, TMPDIR=scratch))


def stop(signum, _frame):
    child.send_signal(signum)


for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    signal.signal(s, stop)
status = child.wait()
if os.environ.get('TESSERA_KEEP_SCRATCH'):
    print('scratch kept:', scratch)
else:
    shutil.rmtree(scratch, ignore_errors=True)
sys.exit(status if status >= 0 else 128 - status)
