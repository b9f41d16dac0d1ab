#!/usr/bin/python3
"""The chi-square and the agreement factors each fitting program prints, against the same formulas worked
out in numpy from the program's own profile file (Yobs, Ycal, background), the sigma of the data file it
read, the points N and the refined parameters P:

    chi2 = sum ((yo - yc) / sigma)^2 / max(1, N - P)
    Rp = 100 sum |yo - yc| / sum yo          Rwp = 100 sqrt(sum w (yo - yc)^2 / sum w yo^2)
    Rexp = 100 sqrt(max(1, N - P) / sum w yo^2)   (w = 1 / sigma^2)

and the same with yo - background in place of yo for crvk's conventional factors.
Rows: crvk on windows of the time-of-flight example (N - P = 389, 3, 0 and -3: N = P and N < P take the
divisor 1, as the chi-square does); lamellor on the faulted stacking's counts (N - P = 797 and 2; N = P
and N < P are refused, naming the counts, with status 1); crvk on a twinned crystal's F2 in groups,
where N is the number of groups.

    check_fit_agreement.py SOURCE_DIR CORVALIN_DIR CRVK LAMELLOR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

src, corvalin, crvk, lamellor = [os.path.abspath(a) for a in sys.argv[1:5]]
from checks import check, failures


def run(program, args, cwd):
    env = dict(os.environ, HOME=cwd, CRVK_THREADS="1", CORVALIN=corvalin)
    p = subprocess.run([program] + args, cwd=cwd, capture_output=True, text=True, timeout=120, env=env,
                       errors="replace")
    return p.returncode, p.stdout + p.stderr


def prf_rows(path):
    """x, Yobs, Ycal, background of every point line of a profile file (the lines after the column heading
    up to the first reflection tick)."""
    rows, started = [], False
    for line in open(path):
        if "Yobs" in line and "Ycal" in line:
            started = True
            continue
        f = line.split()
        if not started or len(f) < 5 or "(" in line:
            continue
        rows.append([float(v) for v in f[:5]])
    a = np.array(rows)
    return a[:, 0], a[:, 1], a[:, 2], a[:, 4]


def sigmas(path, skip):
    return np.array([float(l.split()[2]) for l in open(path).read().split("\n")[skip:] if l.strip()])


def formulas(yo, yc, s, n, p):
    w = 1.0 / s ** 2
    dof = max(1, n - p)
    wss, wyy = np.sum(w * (yo - yc) ** 2), np.sum(w * yo ** 2)
    return {"chi2": wss / dof, "Rp": 100 * np.sum(np.abs(yo - yc)) / np.sum(yo), "Rwp": 100 * np.sqrt(wss / wyy),
            "Rexp": 100 * np.sqrt(dof / wyy)}


def close(who, got, want, rel):
    for k, v in want.items():
        check(abs(got[k] - v) <= rel * abs(v), "%s %s printed %.6g, numpy %.6g" % (who, k, got[k], v))


def crvk_rows(work):
    tof = os.path.join(src, "examples/tof")
    lines = open(os.path.join(tof, "corundum_tof.xys")).read().split("\n")
    head, pts = lines[:6], [l for l in lines[6:] if l.strip()]
    peak = int(np.argmax([float(l.split()[1]) for l in pts]))
    pcr = open(os.path.join(tof, "corundum.pcr")).read()
    P = int(re.search(r"^\s*(\d+)\s+!Number of refined parameters", pcr, re.M).group(1))
    # Rpa 1: the .rpa file lists the factors with four digits.
    pcr = pcr.replace("   0   0   1   0   1   0   4   0   0   3  10   0", "   0   0   1   0   1   0   4   0   0   3  10   1")
    for n, first, cycles in [(400, 1500, 20), (P + 3, peak - 7, 1), (P, peak - 5, 1), (P - 3, peak - 4, 1)]:
        w = tempfile.mkdtemp(dir=work)
        open(os.path.join(w, "d.xys"), "w").write("\n".join(head + pts[first:first + n]) + "\n")
        open(os.path.join(w, "c.pcr"), "w").write(pcr.replace("\n 20  0.10  1.00", "\n%3d  0.10  1.00" % cycles))
        rc, out = run(crvk, ["c", "d.xys"], w)
        who = "crvk N-P=%d" % (n - P)
        check(rc == 0, who + " runs (status %d)" % rc)
        if rc != 0:
            print(out[-1500:])
            continue
        rpa = open(os.path.join(w, "c.rpa")).read()
        rfar = [float(v) for v in re.findall(r"^RFAR(.*)$", rpa, re.M)[-1].split()]
        rfac = [float(v) for v in re.findall(r"^RFAC(.*)$", rpa, re.M)[-1].split()]
        x, yo, yc, bg = prf_rows(os.path.join(w, "c.prf"))
        s = sigmas(os.path.join(w, "d.xys"), 6)
        check(len(yo) == n == len(s), who + " profile file holds the %d points (%d)" % (n, len(yo)))
        # The profile file writes Yobs and Ycal with two decimals: 0.2 % is far inside what a divisor of
        # N rather than N - P, or P - N rather than 1, moves on these rows.
        close(who, dict(zip(["Rp", "Rwp", "Rexp", "chi2"], rfar)), formulas(yo, yc, s, n, P), 2e-3)
        # The profile file writes the background less a quarter of its smallest value (the plot's baseline).
        bg = bg + np.min(bg) / 3.0
        conv = formulas(yo - bg, yc - bg, s, n, P)
        close(who + " conventional", dict(zip(["Rp", "Rwp", "Rexp", "chi2"], rfac[:4])), conv, 2e-3)
        check(int(rfac[4]) == n - P, who + " lists N-P+C %d" % int(rfac[4]))


def lamellor_rows(work):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import one_rule_tables as T
    ctx = {"src": src}
    pts = T.lamellor_counts(ctx)
    peak = int(np.argmax([y for _, y in pts]))
    text = T.lamellor_fit_text(src, "d.xys")
    P = 1 + int(re.search(r"BGRCHEB (\d+)", text).group(1))  # the scale and the Chebyshev terms
    for n, first in [(len(pts), 0), (P + 2, peak - 3), (P, peak - 2), (P - 1, peak - 1)]:
        w = tempfile.mkdtemp(dir=work)
        open(os.path.join(w, "d.xys"), "w").write(T.xys_text(pts[first:first + n]))
        open(os.path.join(w, "fit.lamr"), "w").write(text)
        rc, out = run(lamellor, ["fit.lamr"], w)
        who = "lamellor N-P=%d" % (n - P)
        if n <= P:
            check(rc == 1 and "%d points outside the excluded regions for %d refined parameters" % (n, P) in out,
                  who + " refused with status 1 naming the counts (status %d)" % rc)
            continue
        check(rc == 0, who + " runs (status %d)" % rc)
        if rc != 0:
            print(out[-1500:])
            continue
        listing = open(os.path.join(w, "fit.out")).read()
        last = re.findall(r"Iteration +\d+ +R-Factor = +(\S+) +Chi2 = +(\S+)", listing)[-1]
        final = float(re.search(r"Final value of Chi2: *(\S+)", listing).group(1))
        x, yo, yc, bg = prf_rows(os.path.join(w, "fit.prf"))
        s = sigmas(os.path.join(w, "d.xys"), 6)
        check(len(yo) == n == len(s), who + " profile file holds the %d points (%d)" % (n, len(yo)))
        want = formulas(yo, yc, s, n, P)
        close(who, {"Rp": float(last[0]), "chi2": float(last[1])}, {"Rp": want["Rp"], "chi2": want["chi2"]}, 2e-3)
        close(who + " final", {"chi2": final}, {"chi2": want["chi2"]}, 2e-3)


def grouped_rows(work):
    """A twinned crystal's F2 in groups (iPow 1: each member a line of negative F2, then the line of the
    observed sum) with Rmub -3, which lets negative F2 of single reflections count: "Nobserv" is the number
    of groups in the file, and Chi2(Intens) and RF2 those of numpy over the groups' observed F2 and sigma
    (the file) and calculated sums (the listing's group lines), N the groups."""
    w = tempfile.mkdtemp(dir=work)
    data = os.path.join(src, "tests/examples/data/grouped_twin")
    for f in ("twin.pcr", "twin.int"):
        shutil.copy(os.path.join(data, f), w)
    rows = [l.split() for l in open(os.path.join(w, "twin.int")).read().split("\n")[5:] if l.strip()]
    groups = [(float(r[3]), float(r[4])) for r in rows if float(r[3]) >= 0.0]
    P = int(re.search(r"^\s*(\d+)\s+!Number of refined parameters", open(os.path.join(w, "twin.pcr")).read(), re.M).group(1))
    rc, out = run(crvk, ["twin"], w)
    check(rc == 0, "grouped twin runs (status %d)" % rc)
    if rc != 0:
        return print(out[-1500:])
    listing = open(os.path.join(w, "twin.out")).read()
    table = listing[listing.rfind("   h   k   l ivk   cod"):listing.rfind("R-Factors and Chi2 for Integrated Intensity")]
    calc = [float(m.group(2)) for m in re.finditer(r"^\s{20,}(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s*$", table, re.M)]
    nobs = int(re.findall(r"Nobserv \(I>n\*sigma\):\s+(\d+)", listing)[-1])
    check(nobs == len(groups) == len(calc), "grouped twin: Nobserv %d, groups in the file %d, group lines listed %d"
          % (nobs, len(groups), len(calc)))
    if len(calc) != len(groups):
        return
    o, sg = np.array(groups).T
    c = np.array(calc)
    want = {"chi2": np.sum(((o - c) / sg) ** 2) / (len(groups) - P), "RF2": 100 * np.sum(np.abs(o - c)) / np.sum(o)}
    got = {"chi2": float(re.findall(r"Chi2\(Intens\):\s+(\S+)", listing)[-1]),
           "RF2": float(re.findall(r"RF2 -factor :\s+(\S+)", listing)[-1])}
    close("grouped twin", got, want, 2e-3)


work = tempfile.mkdtemp(prefix="fit_agreement_")
try:
    crvk_rows(work)
    lamellor_rows(work)
    grouped_rows(work)
finally:
    shutil.rmtree(work, ignore_errors=True)
print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
