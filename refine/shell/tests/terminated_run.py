#!/usr/bin/env python3
"""wcrvk (and crvk, for the comparison) ended by SIGTERM and by SIGINT during a long annealing run:
exit status 143 / 130, "interrupted", no temporary left in the job's folder and the control file as it
was. The signal goes once the run's temporaries are there (polled, never timed).

usage: terminated_run.py crvk wcrvk source_dir scratch_dir
"""
import os
import shutil
import signal
import subprocess
import sys
import time

crvk, wcrvk, src, scratch = sys.argv[1:5]
examples = os.path.join(src, "examples")


def job_folder(name):
    d = os.path.join(scratch, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for f in os.listdir(os.path.join(examples, "pbso4_anneal")):
        shutil.copy(os.path.join(examples, "pbso4_anneal", f), d)
    for f in ("PBSO4.XRA", "pbso4.pcr"):
        shutil.copy(os.path.join(examples, "pbso4", f), d)
    for job in ("pbso4", "lb"):  # lb.spr, the annealing job's intensities
        subprocess.run([crvk, job], cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
    # many temperatures: a run that lasts minutes unless stopped
    lines = open(os.path.join(d, "anneal.pcr")).read().split("\n")
    for i, l in enumerate(lines[:-1]):
        if l.startswith("!") and "NumTemps" in l:
            w = lines[i + 1].split()
            w[3] = "3000"
            lines[i + 1] = "  " + "  ".join(w)
    open(os.path.join(d, "anneal.pcr"), "w").write("\n".join(lines))
    return d


def hidden(d):
    return sorted(f for f in os.listdir(d) if f.startswith("."))


failures = []
for prog in (crvk, wcrvk):
    for sig in (signal.SIGTERM, signal.SIGINT):
        name = os.path.basename(prog) + "_" + sig.name
        d = job_folder(name)
        before = open(os.path.join(d, "anneal.pcr"), "rb").read()
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        p = subprocess.Popen([prog, "anneal"], cwd=d, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        # the run is under way once its temporary listing is there
        for _ in range(6000):
            if any(f.startswith(".anneal.out.") for f in hidden(d)) or p.poll() is not None:
                break
            time.sleep(0.01)
        started = [f for f in hidden(d)]
        p.send_signal(sig)
        err = p.communicate(timeout=60)[1].decode(errors="replace")
        left = hidden(d)
        same = open(os.path.join(d, "anneal.pcr"), "rb").read() == before
        print(f"{name}: exit {p.returncode}, temporaries while running {len(started)}, left {left}, "
              f"control file unchanged {same}")
        if p.returncode != 128 + sig.value:
            failures.append(f"{name}: exit {p.returncode}, expected {128 + sig.value}")
        if not started:
            failures.append(f"{name}: the run ended before the signal ({p.returncode}): {err[-300:]}")
        if left:
            failures.append(f"{name}: left {left}")
        if "interrupted" not in err:
            failures.append(f"{name}: no 'interrupted' on standard error")
        if not same:
            failures.append(f"{name}: the control file changed")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
