#!/usr/bin/python3
"""One rule in every program that does the same job, checked as tables over the programs.

- sigma: every program that reads X,Y,sigma files fits the same pattern from a file with sigma = sqrt(count)
  on every line and from one with the sigma field left out on a stretch of lines: the same fit (the
  reference is the file with every sigma written).
- profile: every profile-file (.prf) writer, on counts multiplied by 1e-4 and 1e4, writes each observed
  value within 0.5 % of the input file's or a hundredth of its sigma (the reference is the input file).
- keywords: every keyword reader refuses a one-letter change of each of its keywords (a letter changed, one
  dropped, two swapped), with status 1 and a message naming the word and its line.
- numbers: every numeric field of the table refuses NaN, +Inf, -Inf and 1e308 where its page gives a finite
  range, with status 1, the program never ending normally.
- jobs: every program's job is the name typed less the program's own extension: a job whose name holds a dot
  of its own (sample_1.5K, a folder from.cif.d) runs, typed with or without the extension, and the job named
  by the text before the dot is never run nor written.

Usage: one_rule_tables.py SOURCE_DIR CORVALIN_DIR name=program ... [-k section]
"""
import bisect
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

TIME_LIMIT = 60


def run(program, args, cwd, stdin=None):
    env = dict(os.environ, HOME=cwd, CRVK_THREADS="1")
    p = subprocess.run([program] + args, cwd=cwd, input=stdin, capture_output=True, text=True,
                       timeout=TIME_LIMIT, env=env, errors="replace")
    return p.returncode, p.stdout + p.stderr


# ---------------------------------------------------------------------------------------------- patterns

def lamellor_model(src):
    """The faulted graphite-like stacking of the lamellor rows: the structure lines of a .lamr file."""
    return open(os.path.join(src, "tests/examples/data/one_rule/faulted.lamr")).read()


def lamellor_counts(ctx):
    """The counts of the faulted stacking, simulated once by lamellor with Poisson noise (its seed in the
    file's first line, so that every run of the tables reads the same pattern): [(2theta, count)]."""
    if "lamellor_counts" not in ctx:
        lines = open(os.path.join(ctx["src"], "tests/examples/data/one_rule/faulted_counts.dat")).read().split("\n")
        x0, st, _ = [float(v) for v in lines[1].split()]
        vals = [float(v) for l in lines[2:] for v in l.split()]
        ctx["lamellor_counts"] = [(x0 + i * st, y) for i, y in enumerate(vals)]
    return ctx["lamellor_counts"]


def xys_text(points, missing=None, scale=1.0):
    """X,Y,sigma lines; sigma = sqrt(count) (at least 1) times scale, written with all its digits, left out
    for the points of index range `missing`."""
    out = ["X,Y,sigma: " + ("sigma on every line" if missing is None else "no sigma on a stretch")]
    for i, (x, y) in enumerate(points):
        if missing is not None and missing[0] <= i < missing[1]:
            out.append("%12.5f %16.6f" % (x, y * scale))
        else:
            out.append("%12.5f %16.6f %16.8f" % (x, y * scale, math.sqrt(max(y, 1.0)) * scale))
    return "\n".join(out) + "\n"


def lamellor_fit_text(src, data, scale=1.0):
    return (lamellor_model(src) + "CALCULATION\nLMA\nCORRMAX 50\nMAXFUN 100\nTOL 0.0001\nNPRINT 0\nREPLACE_FILES\n"
            "EXPERIMENTAL\nFILE %s %g 11\nFFORMAT XYSIGMA\nBGRCHEB 3\n%g 0 0\n31 41 51\n" % (data, 3000 * scale, 20 * scale))


def lamellor_fit(ctx, points, missing=None, scale=1.0):
    """Fitted scale, its su and the final chi2 of lamellor; the run's folder."""
    w = tempfile.mkdtemp(dir=ctx["work"])
    open(os.path.join(w, "d.xys"), "w").write(xys_text(points, missing, scale))
    open(os.path.join(w, "fit.lamr"), "w").write(lamellor_fit_text(ctx["src"], "d.xys", scale))
    rc, out = run(ctx["lamellor"], ["fit.lamr"], w)
    assert rc == 0, out[-2000:]
    scale_line = [l for l in out.split("\n") if "Scale_Factor" in l][-1].split()
    chi2 = float(re.findall(r"Final value of Chi2: *([-0-9.E+]+)", out)[-1])
    return {"scale": float(scale_line[-2]), "su": float(scale_line[-1]), "chi2": chi2}, w


def crvk_points(ctx):
    """The time-of-flight example's counts: [(tof, count)] and the lines before them."""
    text = open(os.path.join(ctx["src"], "examples/tof/corundum_tof.xys")).read().split("\n")
    head = text[:6]  # XYDATA and its five heading lines
    pts = [(float(l.split()[0]), float(l.split()[1])) for l in text[6:] if l.strip()]
    return head, pts


def crvk_fit(ctx, missing=None, scale=1.0):
    """crvk on the TOF example from a file of its counts: the refined values of the rewritten control
    file (every number of its lines), chi2 of the summary; the run's folder."""
    w = tempfile.mkdtemp(dir=ctx["work"])
    head, pts = crvk_points(ctx)
    body = xys_text(pts, missing, scale).split("\n", 1)[1]
    open(os.path.join(w, "d.xys"), "w").write("\n".join(head) + "\n" + body)
    pcr = open(os.path.join(ctx["src"], "examples/tof/corundum.pcr")).read()
    if scale != 1.0:  # the background coefficients in the data's scale, so that the fit starts where it did
        lines = pcr.split("\n")
        i = next(k for k, l in enumerate(lines) if l.startswith("!   Background coefficients")) + 1
        lines[i] = "".join("%12.3f" % (float(v) * scale) for v in lines[i].split())
        pcr = "\n".join(lines)
    open(os.path.join(w, "corundum.pcr"), "w").write(pcr)
    shutil.copy(os.path.join(ctx["src"], "examples/tof/corundum_tof.xys"), w)
    rc, out = run(ctx["crvk"], ["corundum", "d.xys"], w)
    assert rc == 0, out[-2000:]
    new = open(os.path.join(w, "corundum.pcr")).read()
    values = [float(v) for l in new.split("\n") if not l.startswith(("!", "COMM")) for v in l.split()
              if re.fullmatch(r"-?[0-9]*\.[0-9]+(E[-+][0-9]+)?", v)]
    chi2 = float(re.findall(r"Chi2: *([0-9.E+-]+)", open(os.path.join(w, "corundum.sum")).read())[-1])
    return {"values": values, "chi2": chi2}, w


def sigma_rows(ctx, fail):
    # lamellor: the stretch without sigma covers the strong peaks of the middle of the range.
    pts = lamellor_counts(ctx)
    full, _ = lamellor_fit(ctx, pts)
    part, _ = lamellor_fit(ctx, pts, (len(pts) // 3, 2 * len(pts) // 3))
    for key, tol in (("scale", 1e-4), ("su", 5e-3), ("chi2", 2e-3)):
        if abs(full[key] - part[key]) > tol * abs(full[key]):
            fail("sigma lamellor: %s %g with sigma on every line, %g without on a stretch" % (key, full[key], part[key]))
    # crvk: the same with the time-of-flight example.
    _, pts = crvk_points(ctx)
    full, _ = crvk_fit(ctx)
    part, _ = crvk_fit(ctx, (len(pts) // 3, 2 * len(pts) // 3))
    if abs(full["chi2"] - part["chi2"]) > 2e-3 * full["chi2"] or len(full["values"]) != len(part["values"]):
        fail("sigma crvk: chi2 %g with sigma on every line, %g without on a stretch" % (full["chi2"], part["chi2"]))
    for a, b in zip(full["values"], part["values"]):
        if abs(a - b) > 1e-3 * max(abs(a), 1e-2):
            fail("sigma crvk: refined value %g with sigma on every line, %g without on a stretch" % (a, b))
            break


# ---------------------------------------------------------------------------------------------- profiles

def prf_points(path):
    """(x, yobs) of the point lines of a .prf file (the lines of five tab-separated numbers)."""
    pts = []
    for l in open(path).read().split("\n"):
        f = l.split("\t")
        if len(f) == 5 and "(" not in l:
            try:
                pts.append((float(f[0]), float(f[1])))
            except ValueError:
                pass
    return pts


def compare_prf(fail, who, path, expected):
    """Each point of the file against the input's (x -> (y, sigma)), within 0.5 % or sigma / 100."""
    got = prf_points(path)
    if len(got) < 0.9 * len(expected):
        fail("profile %s: %d point lines for %d points" % (who, len(got), len(expected)))
        return
    keys = sorted(expected)
    worst = None
    for x, y in got:
        k = keys[bisect_nearest(keys, x)]
        y0, s0 = expected[k]
        if abs(y - y0) > max(5e-3 * abs(y0), s0 / 100.0):
            worst = (x, y, y0, s0)
            break
    if worst:
        fail("profile %s: at %g Yobs written %g for %g (sigma %g)" % ((who,) + worst))


def bisect_nearest(keys, x):
    i = bisect.bisect_left(keys, x)
    if i == 0:
        return 0
    if i == len(keys):
        return len(keys) - 1
    return i if keys[i] - x < x - keys[i - 1] else i - 1


def profile_rows(ctx, fail):
    for scale in (1e-4, 1e4):
        pts = lamellor_counts(ctx)
        _, w = lamellor_fit(ctx, pts, scale=scale)
        expected = {round(x, 4): (y * scale, math.sqrt(max(y, 1.0)) * scale) for x, y in pts}
        compare_prf(fail, "lamellor x%g" % scale, os.path.join(w, "fit.prf"), expected)
        _, pts = crvk_points(ctx)
        _, w = crvk_fit(ctx, scale=scale)
        expected = {round(x, 4): (y * scale, math.sqrt(max(y, 1.0)) * scale) for x, y in pts}
        compare_prf(fail, "crvk x%g" % scale, os.path.join(w, "corundum.prf"), expected)


# ---------------------------------------------------------------------------------------------- keywords

def one_letter_changes(word):
    """A letter changed, one dropped, two neighbours swapped (the first pair that differs)."""
    changed = word[:1] + ("Q" if word[1:2].upper() != "Q" else "X") + word[2:]
    dropped = word[:1] + word[2:]
    k = next(i for i in range(1, len(word) - 1) if word[i] != word[i + 1])
    swapped = word[:k] + word[k + 1] + word[k] + word[k + 2:]
    return [changed, dropped, swapped]


def keyword_lines(text):
    """(index, keyword) of the lines of a file that begin with a keyword."""
    return [(i, l.split()[0]) for i, l in enumerate(text.split("\n")) if l[:1].isalpha()]


def modalist_row(ctx, text):
    w = tempfile.mkdtemp(dir=ctx["work"])
    open(os.path.join(w, "job.smb"), "w").write(text)
    return run(ctx["modalist"], ["job.smb"], w)


def quorrel_row(ctx, text):
    w = tempfile.mkdtemp(dir=ctx["work"])
    open(os.path.join(w, "job.tsl"), "w").write(text)
    return run(ctx["quorrel"], [], w, stdin="3\n2\njob.tsl\n\n\n0\n0\n\n")


def keyword_rows(ctx, fail):
    rows = [("modalist", "examples/irreps/lamno3.smb", modalist_row),
            ("quorrel", "examples/quorrel/rutile.tsl", quorrel_row)]
    for name, example, runner in rows:
        text = open(os.path.join(ctx["src"], example)).read()
        rc, out = runner(ctx, text)
        if rc != 0:
            fail("keywords %s: the example itself ends with status %d" % (name, rc))
            continue
        for i, key in keyword_lines(text):
            for typo in one_letter_changes(key):
                lines = text.split("\n")
                lines[i] = typo + lines[i][len(key):]
                rc, out = runner(ctx, "\n".join(lines))
                named = '"%s"' % typo in out and ("line %d" % (i + 1)) in out
                if rc != 1 or not named:
                    fail("keywords %s: %s for %s in line %d: status %d%s" %
                         (name, typo, key, i + 1, rc, "" if named else ", the word or its line not named"))


# ---------------------------------------------------------------------------------------------- numbers

def number_words(text):
    """(line, start, end) of every word of the text that reads as a number."""
    out = []
    for i, l in enumerate(text.split("\n")):
        if l.lstrip().startswith("!"):
            continue
        for m in re.finditer(r"\S+", l):
            try:
                float(m.group())
            except ValueError:
                continue
            out.append((i, m.start(), m.end()))
    return out


def numbers_rows(ctx, fail):
    # lamellor: every number of a simulation job (structure, instrument, stacking and the POWDER line with
    # its ScaleF and Bckg_Level); all must be finite.
    text = lamellor_model(ctx["src"]) + "CALCULATION\nSIMULATION\nPOWDER 20 60 0.5 ScaleF 5000 Bckg_Level 20\n"
    w = tempfile.mkdtemp(dir=ctx["work"])
    open(os.path.join(w, "job.lamr"), "w").write(text)
    rc, out = run(ctx["lamellor"], ["job.lamr"], w)
    if rc != 0:
        fail("numbers lamellor: the job itself ends with status %d" % rc)
        return
    lines = text.split("\n")
    for i, a, b in number_words(text):
        for bad in ("NaN", "Inf", "-Inf", "1e308"):
            changed = list(lines)
            changed[i] = lines[i][:a] + bad + lines[i][b:]
            open(os.path.join(w, "job.lamr"), "w").write("\n".join(changed))
            rc, out = run(ctx["lamellor"], ["job.lamr"], w)
            if rc != 1 or "ended normally" in out:
                fail("numbers lamellor: %r in line %d (%s): status %d" % (bad, i + 1, changed[i].strip(), rc))
    # A finite scale that overflows the counts gives no file of infinities.
    open(os.path.join(w, "job.lamr"), "w").write(text.replace("ScaleF 5000", "ScaleF 3e38"))
    dat = os.path.join(w, "job.dat")
    if os.path.exists(dat):
        os.remove(dat)
    rc, out = run(ctx["lamellor"], ["job.lamr"], w)
    infinite = os.path.exists(dat) and re.search(r"(?i)inf|nan", open(dat).read())
    if rc != 1 or infinite:
        fail("numbers lamellor: ScaleF 3e38: status %d%s" % (rc, ", infinities written" if infinite else ""))
    # and those of the refinement's CALCULATION and EXPERIMENTAL sections (file scale and code, background).
    open(os.path.join(w, "d.xys"), "w").write(xys_text(lamellor_counts(ctx)))
    text = lamellor_fit_text(ctx["src"], "d.xys")
    lines = text.split("\n")
    first = next(k for k, l in enumerate(lines) if l.startswith("CALCULATION"))
    for i, a, b in number_words(text):
        if i <= first:
            continue
        for bad in ("NaN", "Inf", "-Inf", "1e308"):
            changed = list(lines)
            changed[i] = lines[i][:a] + bad + lines[i][b:]
            open(os.path.join(w, "fit.lamr"), "w").write("\n".join(changed))
            rc, out = run(ctx["lamellor"], ["fit.lamr"], w)
            if rc != 1 or "ended normally" in out:
                fail("numbers lamellor: %r in line %d (%s): status %d" % (bad, i + 1, changed[i].strip(), rc))


# ---------------------------------------------------------------------------------------------- job names

def jobs_rows(ctx, fail):
    src = ctx["src"]

    def folder(name):
        w = os.path.join(ctx["work"], "jobs", name)
        os.makedirs(w)
        return w

    def check(who, program, args, w, written, never):
        rc, out = run(program, args, w)
        if rc != 0:
            fail("jobs %s %s: status %d: %s" % (who, " ".join(args), rc, out[-300:]))
        for f in written:
            if not os.path.exists(os.path.join(w, f)):
                fail("jobs %s %s: %s not written" % (who, " ".join(args), f))
        for f in never:
            if os.path.exists(os.path.join(w, f)):
                fail("jobs %s %s: %s written (the job before the dot)" % (who, " ".join(args), f))

    # crvk: the job asked for runs; the one before its dot (a job of its own beside it) is never touched
    pcr = open(os.path.join(src, "examples/pbso4/pbso4.pcr")).read().replace("\n 40  0.10", "\n  1  0.10", 1)
    for typed in ("sample_1.5K", "sample_1.5K.pcr"):
        w = folder("crvk_" + typed)
        shutil.copy(os.path.join(src, "examples/pbso4/PBSO4.XRA"), w)
        for job in ("sample_1.5K", "sample_1"):
            open(os.path.join(w, job + ".pcr"), "w").write(pcr)
        check("crvk", ctx["crvk"], [typed], w, ["sample_1.5K.out", "sample_1.5K.sum"], ["sample_1.out", "sample_1.sum"])
        if open(os.path.join(w, "sample_1.pcr")).read() != pcr:
            fail("jobs crvk %s: sample_1.pcr rewritten" % typed)
    # kovalent: a folder's dots are the folder's; ".tsl" and ".cif" are kovalent's own
    tsl = "".join(l for l in open(os.path.join(src, "examples/bondval/rutile_li.tsl"))
                  if not re.match(r"\s*(BVEL|OUTMAP|PERCOLATION)", l, re.I))
    for typed, job in (("from.cif.d/rutile", "from.cif.d/rutile"), ("from.cif.d/rutile.tsl", "from.cif.d/rutile"),
                       ("rutile_1.5K", "rutile_1.5K")):
        w = folder("kovalent_" + typed.replace("/", "_"))
        os.makedirs(os.path.join(w, os.path.dirname(job)), exist_ok=True)
        open(os.path.join(w, job + ".tsl"), "w").write(tsl)
        check("kovalent", ctx["kovalent"], [typed], w, [], [])
    # modalist: ".smb" and ".tsl" are its own
    for typed in ("lamno3_1.5K", "lamno3_1.5K.smb"):
        w = folder("modalist_" + typed)
        shutil.copy(os.path.join(src, "examples/irreps/lamno3.smb"), os.path.join(w, "lamno3_1.5K.smb"))
        check("modalist", ctx["modalist"], [typed], w, ["lamno3_1.5K.mdl"], ["lamno3_1.mdl"])
    # fourier: ".inp" is its own (a name of another extension that exists is the command file, as its page says)
    for typed in ("abc_1.5K", "abc_1.5K.inp"):
        w = folder("fourier_" + typed)
        shutil.copy(os.path.join(src, "examples/fourier/acentric.fou"), w)
        shutil.copy(os.path.join(src, "examples/fourier/abc.inp"), os.path.join(w, "abc_1.5K.inp"))
        check("fourier", ctx["fourier"], [typed], w, ["abc_1.5K.fout"], ["abc_1.fout"])
    # scalora: the control file it looks for is the job's, whether typed with ".scl" or not
    for typed in ("run_1.5K", "run_1.5K.scl"):
        w = folder("scalora_" + typed)
        rc, out = run(ctx["scalora"], [typed], w)
        if rc != 1 or "run_1.5K.scl not found" not in out:
            fail("jobs scalora %s: status %d, %r" % (typed, rc, out[-200:]))


SECTIONS = {"sigma": sigma_rows, "profile": profile_rows, "keywords": keyword_rows, "numbers": numbers_rows,
            "jobs": jobs_rows}


def main(argv):
    src, corvalin = argv[1], argv[2]
    ctx = {"src": src}
    only = None
    rest = argv[3:]
    if "-k" in rest:
        i = rest.index("-k")
        only = rest[i + 1]
        rest = rest[:i] + rest[i + 2:]
    for a in rest:
        name, path = a.split("=", 1)
        ctx[name] = path
    os.environ["CORVALIN"] = corvalin
    failures = []
    with tempfile.TemporaryDirectory() as work:
        ctx["work"] = work
        for name, section in SECTIONS.items():
            if only and name != only:
                continue
            section(ctx, failures.append)
    for f in failures:
        print("FAIL " + f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
