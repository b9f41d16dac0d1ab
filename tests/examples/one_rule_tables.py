#!/usr/bin/python3
"""One rule in every program that does the same job, checked as tables over the programs.

- sigma: every program that reads X,Y,sigma files fits the same pattern from a file with sigma = sqrt(count)
  on every line and from one with the sigma field left out on a stretch of lines: the same fit (the
  reference is the file with every sigma written).
- profile: every profile-file (.prf) writer, on counts multiplied by 1e-4 and 1e4, writes each observed
  value within 0.5 % of the input file's or a hundredth of its sigma (the reference is the input file).
- keywords: every keyword reader refuses a one-letter change of each of its keywords (a letter changed, one
  dropped, two swapped), with status 1 and a message naming the word and its line; takes the forms its page
  documents (a keyword cut to its letters, any case), and refuses a word that runs on past a keyword or a
  choice that names none (scanx, RADIATION XRAY), naming the line.
- numbers: every numeric field of the table refuses NaN, +Inf, -Inf and 1e308 where its page gives a finite
  range, with status 1, the program never ending normally.
- damaged: every program that reads pattern files (crvk through its engine, lamellor through the pattern
  library that quintaro reads with too) reads one table of damaged X,Y,sigma, free-format and UXD files the
  same way: refused with status 1 naming the file and the damaged line, or read whole (the undamaged files:
  the same points, checked against the input in each program's profile file).
- words: every reader of numbers reads or refuses one table of number words the same way, each word put in
  a numeric field of each program's input: a word cut after its exponent letter, one with a second point, a
  letter O for a zero, a decimal comma or an exponent without its letter (335.0-2) refused with status 1;
  the D exponent read as the E exponent (the same output as the word written with E, and as the word
  without an exponent); and a control file refined by crvk, read by the structure library (halvex's .buf
  list), gives its atoms' numbers back as they stand.
- finite: every reader of numbers in users' files refuses a number that is not finite (NaN, -Inf) and one
  beyond single precision (1e39), put in a numeric field of each program's input, with status 1 and a message
  naming the file and the line; the field as it stands runs.
- default: the inputs whose numbers the list and formatted reads took by gfortran's rule (crvk's X,Y,sigma
  counts and TEMP line, scalora's reflection list), and fields once given a default when they did not read
  (the count of an SXD file's propagation vectors, the phase of crvk's magnetic operators), refuse nan,
  1e39, 1.5-2 and 0.1882O in a numeric field with status 1, naming the file and the line.
- jobs: every program's job is the name typed less the program's own extension: a job whose name holds a dot
  of its own (sample_1.5K, a folder from.cif.d) runs, typed with or without the extension, and the job named
  by the text before the dot is never run nor written.

Usage: one_rule_tables.py SOURCE_DIR CORVALIN_DIR name=program ... [-k section]
"""
import bisect
import functools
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
    """Six comment lines, then X,Y,sigma lines; sigma = sqrt(count) (at least 1) times scale, written with all its digits, left out
    for the points of index range `missing`."""
    out = ["X,Y,sigma: " + ("sigma on every line" if missing is None else "no sigma on a stretch")] + ["!"] * 5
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
    body = xys_text(pts, missing, scale).split("\n", 6)[6]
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
    """A letter changed, one dropped, two neighbours swapped (the first pair that differs, when one does)."""
    changed = word[:1] + ("Q" if word[1:2].upper() != "Q" else "X") + word[2:]
    dropped = word[:1] + word[2:]
    k = next((i for i in range(1, len(word) - 1) if word[i] != word[i + 1]), None)
    if k is None:
        return [changed, dropped]
    swapped = word[:k] + word[k + 1] + word[k] + word[k + 2:]
    return [changed, dropped, swapped]


def names_word(out, word):
    """Whether a message names the word whole (quoted, or standing between blanks or brackets)."""
    return re.search(r'(^|[\s"(:])%s($|[\s")?:])' % re.escape(word), out) is not None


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


def fourier_row(ctx, text):
    w = tempfile.mkdtemp(dir=ctx["work"])
    open(os.path.join(w, "job.inp"), "w").write(text)
    shutil.copy(os.path.join(ctx["src"], "examples/fourier/acentric.fou"), w)
    return run(ctx["fourier"], ["job"], w)


def lamellor_row(ctx, text):
    w = tempfile.mkdtemp(dir=ctx["work"])
    open(os.path.join(w, "job.lamr"), "w").write(text)
    return run(ctx["lamellor"], ["job.lamr"], w)


def lamellor_simulation(src):
    """The faulted stacking simulated over a short powder range (a job of its own, not a case's)."""
    return lamellor_model(src) + "CALCULATION\nSIMULATION\nPOWDER 20 40 0.1\nREPLACE_FILES\n"


# The keywords that a slip of must be refused in each program's file (every keyword line for the files
# whose lines all begin with one; lamellor's sections hold other lines: its section keywords of four
# letters or more).
LAMELLOR_KEYWORDS = {"RADIATION", "WAVELENGTH", "PSEUDO-VOIGT", "CELL", "SYMM", "NLAYERS", "LWIDTH", "LSYM",
                     "ATOM", "RECURSIVE", "SIMULATION", "POWDER", "REPLACE_FILES"}

# The forms each page documents (taken, status 0) and words that run on past a keyword or a choice that
# names none (refused, status 1, naming the line): (program, the start of a line as it stands, written so,
# the status).
ABBREVIATIONS = [
    ("fourier", "title Acentric", "TITL Acentric", 0), ("fourier", "title Acentric", "Title Acentric", 0),
    ("fourier", "four fcal", "Fourier Fcal", 0), ("fourier", "four fcal", "FOUR FCALC", 0),
    ("fourier", "list dist", "list distances", 0), ("fourier", "scan 6", "Scan 6", 0),
    ("fourier", "scan 6", "scanx 6", 1), ("fourier", "scan 6", "scanning 6", 1), ("fourier", "four fcal", "four fcalx", 1),
    ("fourier", "four fcal", "fourx fcal", 1), ("fourier", "list dist", "list distx", 1), ("fourier", "file bin", "file binary", 1),
    ("lamellor", "RADIATION X-RAY", "Radiation x-rays", 0), ("lamellor", "WAVELENGTH 1.5406", "wavelength 1.5406", 0),
    ("lamellor", "RADIATION X-RAY", "RADIATION XRAY", 1), ("lamellor", "RADIATION X-RAY", "RADIATIONS X-RAY", 1),
    ("lamellor", "LWIDTH INFINITE", "LWIDTH INFINIT", 1), ("lamellor", "LSYM NONE", "LSYM NON", 1),
    ("lamellor", "POWDER 20 40 0.1", "POWDER 20 40 0.1 SCALEFACTOR 2", 1),
]


def keyword_rows(ctx, fail):
    fourier_text = open(os.path.join(ctx["src"], "examples/fourier/abc.inp")).read()
    rows = [("modalist", open(os.path.join(ctx["src"], "examples/irreps/lamno3.smb")).read(), modalist_row, None),
            ("quorrel", open(os.path.join(ctx["src"], "examples/quorrel/rutile.tsl")).read(), quorrel_row, None),
            ("fourier", fourier_text, fourier_row, None),
            ("lamellor", lamellor_simulation(ctx["src"]), lamellor_row, LAMELLOR_KEYWORDS)]
    texts = {}
    for name, text, runner, only in rows:
        texts[name] = (text, runner)
        rc, out = runner(ctx, text)
        if rc != 0:
            fail("keywords %s: the example itself ends with status %d" % (name, rc))
            continue
        for i, key in keyword_lines(text):
            if only is not None and key.upper() not in only:
                continue
            for typo in one_letter_changes(key):
                lines = text.split("\n")
                lines[i] = typo + lines[i][len(key):]
                rc, out = runner(ctx, "\n".join(lines))
                named = names_word(out, typo) and ("line %d" % (i + 1)) in out
                if rc != 1 or not named:
                    fail("keywords %s: %s for %s in line %d: status %d%s" %
                         (name, typo, key, i + 1, rc, "" if named else ", the word or its line not named"))
    for name, line, written, status in ABBREVIATIONS:
        text, runner = texts[name]
        lines = text.split("\n")
        i = next(k for k, l in enumerate(lines) if l.startswith(line))
        lines[i] = written + lines[i][len(line):]
        rc, out = runner(ctx, "\n".join(lines))
        if rc != status or (status == 1 and ("line %d" % (i + 1)) not in out):
            fail("keywords %s: %r for %r: status %d, expected %d%s" %
                 (name, written, line, rc, status, "" if status == 0 else " naming line %d" % (i + 1)))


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


# ---------------------------------------------------------------------------------------------- damaged

def facility_scan(ctx, cap=None):
    """The faulted stacking's scan as the pattern files of the damaged table write it: (points, counts, first angle, step),
    each count at most cap when given (six columns hold no count above 999999)."""
    pts = lamellor_counts(ctx)
    ys = [y if cap is None else min(y, cap) for _, y in pts]
    return pts, ys, pts[0][0], pts[1][0] - pts[0][0]


def changed_line(lines, at, text):
    """A copy of lines with line at (from 0) replaced by text."""
    c = list(lines); c[at] = text; return c


def format_rows(fmt, out):
    """{damage: (lines, line named or None)} as rows of the damaged table: {(fmt, damage): (text, line)}."""
    return dict(((fmt, k), ("\n".join(text) + "\n", line)) for k, (text, line) in out.items())


def damaged_files(ctx):
    """The faulted stacking's counts as an X,Y,sigma, a free-format and a UXD file, each undamaged and with
    the damages of the table: {(format, damage): (text, line named or None)}."""
    pts, ys, x0, st = facility_scan(ctx)
    head = ["XYDATA", "TITLE faulted stacking", "! counts", "! sigma = sqrt(count)", "! 2theta", "! end of heading"]
    xys = ["%10.4f %12.2f %10.4f" % (x, y, math.sqrt(max(y, 1.0))) for x, y in pts]
    free = ["%10.4f %10.4f %10.4f" % (x0, st, pts[-1][0])] + [" ".join("%8.1f" % y for y in ys[i:i + 10]) for i in range(0, len(ys), 10)]
    uxd = ["; faulted stacking", "_STEPSIZE=%.4f" % st, "_START=%.4f" % x0, "_STEPCOUNT=%d" % len(ys), "_COUNTS"] + \
          [" ".join("%8.1f" % y for y in ys[i:i + 8]) for i in range(0, len(ys), 8)]
    out = {}
    for name, lines in (("xys", head + xys), ("free", free), ("uxd", uxd)):
        out[(name, "none")] = ("\n".join(lines) + "\n", None)
    i = len(head) + 300  # a line of the middle of the X,Y,sigma file
    cut = list(head + xys); cut[i] = cut[i].split()[0].rjust(10)
    out[("xys", "a line without its count")] = ("\n".join(cut) + "\n", i + 1)
    swap = list(head + xys); swap[i], swap[i + 1] = swap[i + 1], swap[i]
    out[("xys", "two lines out of order")] = ("\n".join(swap) + "\n", i + 2)
    word = list(head + xys); f = word[i].split(); word[i] = "%10s %12s %10s" % (f[0], "1.5e", f[2])
    out[("xys", "a count cut after its exponent letter")] = ("\n".join(word) + "\n", i + 1)
    # Heading forms of the X,Y,sigma file read whole: six comment lines without XYDATA; XYDATA with an
    # INTER line (factors 1, the points kept as read) and a TEMP line; a comment line and a
    # blank line among the points.
    plain = ["! faulted stacking"] + head[1:]
    out[("xys", "six comment lines, no XYDATA")] = ("\n".join(plain + xys) + "\n", None)
    inter = list(head); inter[2] = "INTER 1.0 1.0 0 %.4f" % st; inter[3] = "TEMP 295.0"
    out[("xys", "XYDATA with INTER and TEMP lines")] = ("\n".join(inter + xys) + "\n", None)
    among = list(head + xys); among[i:i] = ["# a note among the points", ""]
    out[("xys", "a comment and a blank line among the points")] = ("\n".join(among) + "\n", None)
    # Heading forms with points among the heading lines: the five lines after XYDATA and the six comment
    # lines are heading lines whatever they hold, so those points are not used: crvk says so in its
    # listing and on the terminal; lamellor, which has no listing of the reader's notes, refuses the file
    # at the last heading line, as every program refuses a file of points alone.
    out[("xys", "XYDATA and four heading lines")] = ("\n".join(head[:5] + xys) + "\n", 6, 1)
    out[("xys", "one title line, then points")] = ("\n".join(["! faulted stacking"] + xys) + "\n", 6, 5)
    out[("xys", "a title line holding TSAMP")] = ("\n".join(["faulted stacking TSAMP 1.0"] + xys) + "\n", 6, 5)
    out[("xys", "points from line 1, no heading")] = ("\n".join(xys) + "\n", 6)
    # TSAMP on a heading line the reader searches: a number is the temperature, a word that is no finite
    # number is refused at its line in every reader (it was 0 K in all but the RK1 reader).
    warm = list(plain); warm[2] = "! TSAMP 295.0"
    out[("xys", "a comment line holding TSAMP")] = ("\n".join(warm + xys) + "\n", None)
    warm[2] = "! TSAMP 29S.0"
    out[("xys", "a TSAMP that does not read")] = ("\n".join(warm + xys) + "\n", 3)
    j = 40  # a counts line of the free-format file: a slash after 3 counts leaves the file short
    slash = list(free); w = slash[j].split(); slash[j] = " ".join(w[:3]) + " / " + " ".join(w[3:])
    out[("free", "a slash among the counts")] = ("\n".join(slash) + "\n", len(free))
    letter = list(free); w = letter[j].split(); w[4] = w[4].replace("0", "O", 1) if "0" in w[4] else "3O"; letter[j] = " ".join(w)
    out[("free", "a letter O for a zero")] = ("\n".join(letter) + "\n", j + 1)
    # The free-format heading: comment lines (TSAMP among them) and a title line before the range, a range
    # line of tabs and a BANK line (bank and count in columns 5-41, first angle and step in 47-90) read
    # whole; a damaged word or a zero step of the range line, eight text lines before it and a count that
    # is no finite number refused at their line (a damaged range line was a title to crvk, which took
    # the next line of counts for the range).
    head_free = ["! faulted stacking", "# TSAMP 295.0", "faulted stacking, free format"] + free
    out[("free", "comment and title lines before the range")] = ("\n".join(head_free) + "\n", None)
    tabs = list(free); tabs[0] = "\t".join(free[0].split())
    out[("free", "a range line of tabs")] = ("\n".join(tabs) + "\n", None)
    bank = ["BANK" + (" 1 %d" % len(ys)).ljust(42) + "%.4f %.4f" % (x0, st)] + free[1:]
    out[("free", "a BANK line for the range")] = ("\n".join(bank) + "\n", None)
    gap_free = list(free); gap_free.insert(j, "")
    out[("free", "a blank line among the counts")] = ("\n".join(gap_free) + "\n", None)
    step_o = list(free); o = "%.4f" % st; step_o[0] = "%10.4f %10s %10.4f" % (x0, o[0] + o[1:].replace("0", "O", 1), pts[-1][0])
    out[("free", "a letter O in the step")] = ("\n".join(step_o) + "\n", 1)
    zero = list(free); zero[0] = "%10.4f %10.4f %10.4f" % (x0, 0.0, pts[-1][0])
    out[("free", "a zero step")] = ("\n".join(zero) + "\n", 1)
    eight = ["faulted stacking %d" % i for i in range(1, 9)] + free
    out[("free", "eight text lines before the range")] = ("\n".join(eight) + "\n", 8)
    warm = list(free); warm[0] += " TSAMP warm"
    out[("free", "a TSAMP that does not read on the range line")] = ("\n".join(warm) + "\n", 1)
    out[("free", "TSAMP NaN on a comment line")] = ("\n".join(["! faulted stacking", "# TSAMP NaN"] + free) + "\n", 2)
    nan = list(free); w = nan[j].split(); w[2] = "NaN"; nan[j] = " ".join(w)
    out[("free", "a count that is no number")] = ("\n".join(nan) + "\n", j + 1)
    eq = list(uxd); eq[2] = "_START %.4f" % x0
    out[("uxd", "a heading without \"=\"")] = ("\n".join(eq) + "\n", 3)
    k = 5 + 30  # a counts line of the UXD file
    bad = list(uxd); w = bad[k].split(); w[2] = "1O5.0"; bad[k] = " ".join(w)
    out[("uxd", "a count that does not read")] = ("\n".join(bad) + "\n", k + 1)
    short = list(uxd)[:-3]
    out[("uxd", "counts short of _STEPCOUNT")] = ("\n".join(short) + "\n", len(short))
    extra = list(uxd) + ["%8.1f" % ys[-1]]
    out[("uxd", "more counts than _STEPCOUNT")] = ("\n".join(extra) + "\n", len(extra))
    gap = list(uxd); gap.insert(k, "")
    out[("uxd", "a blank line among the counts")] = ("\n".join(gap) + "\n", k + 1)
    warm = list(uxd); warm[0] = "; faulted stacking TSAMP 295.0"
    out[("uxd", "a comment line holding TSAMP")] = ("\n".join(warm) + "\n", None)
    warm[0] = "; faulted stacking TSAMP 1e39"
    out[("uxd", "a TSAMP beyond single precision")] = ("\n".join(warm) + "\n", 1)
    neg = list(uxd); w = neg[k].split(); w[1] = "-" + w[1]; neg[k] = " ".join(w)
    out[("uxd", "a count below zero")] = ("\n".join(neg) + "\n", k + 1)
    # Count rates over a step time of 2 s: the same counts, with and without the angle column (tabs).
    cps = ["; faulted stacking as rates", "_STEPTIME=2.0", "_STEPSIZE=%.4f" % st, "_2THETA=%.4f" % x0,
           "_STEPCOUNT=%d" % len(ys), "_CPS"] + [" ".join("%.2f" % (y / 2) for y in ys[i:i + 8]) for i in range(0, len(ys), 8)]
    out[("uxd", "count rates")] = ("\n".join(cps) + "\n", None)
    tcps = cps[:5] + ["_2THETACPS"] + ["%.4f\t%.2f" % (x, y / 2) for x, y in pts]
    out[("uxd", "count rates with the angle column")] = ("\n".join(tcps) + "\n", None)
    # GSAS banks (80-column records): ESD pairs of count and sigma, five to a record; STD pairs of counter
    # count (blank) and count, ten to a record, whose six columns hold no count above 999999 (the scan's
    # peak holds one, at point 133: the STD rows are damaged in a record before it). The start and step
    # in hundredths of a degree.
    def records(fields, per):
        return ["".join(fields[i:i + per]) for i in range(0, len(fields), per)]
    bank = "BANK 1 %d %%d %%s %.0f %.0f 0 0 %%s" % (len(ys), x0 * 100, st * 100)
    gstd = ["faulted stacking"] + [bank % ((len(ys) + 9) // 10, "CONST", "STD")] + records(["%8.0f" % y for y in ys], 10)
    gesd = ["faulted stacking"] + [bank % ((len(ys) + 4) // 5, "CONST", "ESD")] + \
           records(["%8.0f%8.3f" % (y, math.sqrt(max(y, 1.0))) for y in ys], 5)
    out[("gsas", "none")] = ("\n".join(gesd) + "\n", None)
    cons = list(gesd); cons[1] = bank % ((len(ys) + 4) // 5, "CONS", "ESD")
    out[("gsas", "CONS for CONST")] = ("\n".join(cons) + "\n", None)
    def changed(lines, at, text):
        c = list(lines); c[at] = text; return c
    g = 2 + 5  # STD points 51-60
    rec = gstd[g]
    out[("gsas", "STD: a count field blank")] = ("\n".join(changed(gstd, g, rec[:24] + " " * 8 + rec[32:])) + "\n", g + 1)
    out[("gsas", "STD: a record short of its counts")] = ("\n".join(changed(gstd, g, rec[:56])) + "\n", g + 1)
    out[("gsas", "STD: a count that does not read")] = ("\n".join(changed(gstd, g, rec[:24] + "     1O5" + rec[32:])) + "\n", g + 1)
    out[("gsas", "STD: a count NaN")] = ("\n".join(changed(gstd, g, rec[:24] + "     NaN" + rec[32:])) + "\n", g + 1)
    e = 2 + 60  # ESD points 301-305
    erec = gesd[e]
    out[("gsas", "records short of NCHAN")] = ("\n".join(gesd[:-3]) + "\n", len(gesd) - 3)
    out[("gsas", "a record after the last count")] = ("\n".join(gesd + [gesd[-2]]) + "\n", len(gesd) + 1)
    gap = list(gesd); gap.insert(e, "")
    out[("gsas", "a blank line among the records")] = ("\n".join(gap) + "\n", e + 1)
    out[("gsas", "a sigma below zero")] = ("\n".join(changed(gesd, e, erec[:8] + "  -3.000" + erec[16:])) + "\n", e + 1)
    out[("gsas", "a sigma field blank")] = ("\n".join(changed(gesd, e, erec[:8] + " " * 8 + erec[16:])) + "\n", e + 1)
    return out


CRVK_CODE = {"xys": 10, "free": 0, "uxd": 9, "gsas": 12}
LAMELLOR_FORMAT = {"xys": "XYSIGMA", "free": "free", "uxd": "SOCABIM", "gsas": "GSAS"}


# PANalytical exports (crvk's data code 13, lamellor's FFORMAT PANALYTICAL), the layout chosen by the
# file's extension: the faulted stacking's counts as an XRDML document, a UDF file, a CSV and a JCP export.
PANALYTICAL_FILES = {"xrdml": "d.xrdml", "udf": "d.udf", "csv": "d.csv", "jcp": "d.jcp"}
CRVK_CODE.update(dict.fromkeys(PANALYTICAL_FILES, 13))
LAMELLOR_FORMAT.update(dict.fromkeys(PANALYTICAL_FILES, "PANALYTICAL"))


def xrdml_text(x0, x1, scans, waves=True):
    """An XRDML document of one measurement: the wavelengths, then each scan's 2Theta range and counts."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<xrdMeasurements status="Completed">',
           '  <xrdMeasurement measurementType="Scan" status="Completed">']
    if waves:
        out += ['    <usedWavelength intended="K-Alpha 1">', '      <kAlpha1 unit="Angstrom">1.5405980</kAlpha1>',
                '      <kAlpha2 unit="Angstrom">1.5444260</kAlpha2>', '      <kBeta unit="Angstrom">1.3922500</kBeta>',
                '      <ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>', '    </usedWavelength>']
    for counts in scans:
        out += ['    <scan appendNumber="0" mode="Continuous" scanAxis="Gonio" status="Completed">',
                '      <dataPoints>', '        <positions axis="2Theta" unit="deg">',
                '          <startPosition>%.4f</startPosition>' % x0, '          <endPosition>%.4f</endPosition>' % x1,
                '        </positions>', '        <commonCountingTime unit="seconds">1.00</commonCountingTime>',
                '        <intensities unit="counts">%s</intensities>' % counts, '      </dataPoints>', '    </scan>']
    return out + ['  </xrdMeasurement>', '</xrdMeasurements>']


def panalytical_damaged_files(ctx):
    """The PANalytical rows of the damaged-file table, as damaged_files gives its own."""
    pts = lamellor_counts(ctx)
    ys = [int(round(y)) for _, y in pts]
    x0, x1 = pts[0][0], pts[-1][0]
    words = lambda cs, f="%d": " ".join(f % c for c in cs)
    out = {}
    doc = xrdml_text(x0, x1, [words(ys)])
    at = next(i for i, l in enumerate(doc) if "<intensities" in l)  # the counts line of the one scan
    text = lambda lines: "\n".join(lines) + "\n"
    out[("xrdml", "none")] = (text(doc), None)
    # Read whole: two scans added point by point (each about half the counts), no wavelengths (the job
    # gives them), counts separated by tabs and written with a decimal point.
    half = [c // 2 for c in ys]
    out[("xrdml", "two scans added")] = (text(xrdml_text(x0, x1, [words(half), words([c - h for c, h in zip(ys, half)])])), None)
    out[("xrdml", "no wavelengths")] = (text(xrdml_text(x0, x1, [words(ys)], waves=False)), None)
    tabs = list(doc); tabs[at] = tabs[at].replace(" ", "\t").replace("<intensities\tunit", "<intensities unit")
    out[("xrdml", "counts separated by tabs")] = (text(tabs), None)
    out[("xrdml", "counts with a decimal point")] = (text(xrdml_text(x0, x1, [words(ys, "%.1f")])), None)
    # Refused at their line.
    def count_changed(word):
        c = list(doc); w = words(ys).split(" "); w[300] = word
        c[at] = c[at].replace(words(ys), " ".join(w)); return text(c)
    out[("xrdml", "a count that does not read")] = (count_changed("1O5"), at + 1)
    out[("xrdml", "a count NaN")] = (count_changed("NaN"), at + 1)
    # Detector counts, as in a UXD file: one below zero is no measurement (its variance would be made up).
    out[("xrdml", "a count below zero")] = (count_changed("-105"), at + 1)
    short = xrdml_text(x0, x1, [words(ys), words(ys[:-1])])
    last = max(i for i, l in enumerate(short) if "<intensities" in l)
    out[("xrdml", "a second scan one count short")] = (text(short), last + 1)
    start = next(i for i, l in enumerate(doc) if "<startPosition>" in l)
    bad = list(doc); bad[start] = bad[start].replace("%.4f" % x0, "2O.0000")
    out[("xrdml", "a start position that does not read")] = (text(bad), start + 1)
    wave = list(doc); wave[4] = wave[4].replace("1.5405980", "1.54O598")
    out[("xrdml", "a wavelength that does not read")] = (text(wave), 5)
    # UDF: the comma heading, each line ending ",/", then eight counts a line after RawScan (CRLF line ends,
    # as the instrument writes them).
    uhead = ["SampleIdent,faulted stacking ,/", "LabdaAlpha1,     1.54060,/", "LabdaAlpha2,     1.54439,/",
             "RatioAlpha21,     0.50000,/", "DataAngleRange,  %9.4f,  %9.4f,/" % (x0, x1),
             "ScanStepSize,    %.3f,/" % (pts[1][0] - x0), "ScanStepTime,    1.00,/", "RawScan"]
    urows = [",".join("%8d" % c for c in ys[i:i + 8]) + ("," if i + 8 < len(ys) else "/") for i in range(0, len(ys), 8)]
    udf = uhead + urows
    crlf = lambda lines: "\r\n".join(lines) + "\r\n"
    out[("udf", "none")] = (crlf(udf), None)
    u = len(uhead) + 40  # a counts line
    def udf_changed(at, line):
        c = list(udf); c[at] = line; return crlf(c)
    out[("udf", "a count that does not read")] = (udf_changed(u, udf[u][:18] + "     1O5" + udf[u][26:]), u + 1)
    out[("udf", "a count NaN")] = (udf_changed(u, udf[u][:18] + "     NaN" + udf[u][26:]), u + 1)
    out[("udf", "a count below zero")] = (udf_changed(u, udf[u][:18] + "    -105" + udf[u][26:]), u + 1)
    out[("udf", "the file ends before the last count")] = (crlf(udf[:-1]), len(udf) - 1)
    out[("udf", "a step that does not read")] = (udf_changed(5, "ScanStepSize,    0.O5,/"), 6)
    out[("udf", "a zero step")] = (udf_changed(5, "ScanStepSize,    0.000,/"), 6)
    out[("udf", "a range of one angle")] = (udf_changed(4, "DataAngleRange,  %9.4f,/" % x0), 5)
    # CSV: the heading up to [Scan points], the column headings, then "No. of points" rows of angle and count.
    chead = ["[Measurement conditions]", "Title 1,faulted stacking", "K-Alpha1 wavelength,1.54060",
             "Data angle range,%.4f,%.4f" % (x0, x1), "Scan step size,%.4f" % (pts[1][0] - x0),
             "No. of points,%d" % len(ys), "[Scan points]", "Angle,Intensity"]
    rows = ["%.4f,%d" % (x, c) for (x, _), c in zip(pts, ys)]
    csv = chead + rows
    out[("csv", "none")] = (text(csv), None)
    out[("csv", "rows of blanks")] = (text(chead + [r.replace(",", "  ") for r in rows]), None)
    r = len(chead) + 300
    def csv_changed(at, line):
        c = list(csv); c[at] = line; return text(c)
    out[("csv", "a count that does not read")] = (csv_changed(r, csv[r].split(",")[0] + ",1O5"), r + 1)
    out[("csv", "a count NaN")] = (csv_changed(r, csv[r].split(",")[0] + ",NaN"), r + 1)
    out[("csv", "a count below zero")] = (csv_changed(r, csv[r].split(",")[0] + ",-105"), r + 1)
    gap = list(csv); gap.insert(r, "")
    out[("csv", "a blank line among the rows")] = (text(gap), r + 1)
    out[("csv", "the file ends before the last row")] = (text(csv[:-1]), len(csv) - 1)
    swap = list(csv); swap[r], swap[r + 1] = swap[r + 1], swap[r]
    out[("csv", "two rows out of order")] = (text(swap), r + 2)
    out[("csv", "a step that does not read")] = (csv_changed(4, "Scan step size,0.O5"), 5)
    # JCP: the "##" heading, then an abscissa and five counts a line, (F9.3,1X,5F11.3), up to "## END=".
    jhead = ["## TITLE= faulted stacking", "##$WAVELENGTH ALPHA1= 1.54060", "## FIRSTX= %.4f" % x0,
             "## LASTX= %.4f" % x1, "## DELTAX= %.4f" % (pts[1][0] - x0), "## NPOINTS= %d" % len(ys),
             "## XYDATA= X++<Y..Y>"]
    jrows = ["%9.3f " % pts[j][0] + "".join("%11.3f" % c for c in ys[j:j + 5]) for j in range(0, len(ys), 5)]
    jcp = jhead + jrows + ["## END="]
    out[("jcp", "none")] = (text(jcp), None)
    q = len(jhead) + 60
    def jcp_changed(at, line):
        c = list(jcp); c[at] = line; return text(c)
    out[("jcp", "a count that does not read")] = (jcp_changed(q, jcp[q][:21] + "%11s" % "1O5" + jcp[q][32:]), q + 1)
    out[("jcp", "a count NaN")] = (jcp_changed(q, jcp[q][:21] + "%11s" % "NaN" + jcp[q][32:]), q + 1)
    out[("jcp", "a count below zero")] = (jcp_changed(q, jcp[q][:21] + "%11s" % "-105.000" + jcp[q][32:]), q + 1)
    out[("jcp", "a count field blank")] = (jcp_changed(q, jcp[q][:21] + " " * 11 + jcp[q][32:]), q + 1)
    out[("jcp", "the data ending before NPOINTS")] = (text(jhead + jrows[:-1] + ["## END="]), len(jcp) - 1)
    out[("jcp", "a step that does not read")] = (jcp_changed(4, "## DELTAX= 0.O5"), 5)
    return out

def crvk_read(ctx, fmt, text):
    """crvk on the PbSO4 job, without cycles, reading the file in its format: status, output and the run's
    folder (its profile file pbso4.prf)."""
    w = tempfile.mkdtemp(dir=ctx["work"])
    name = PANALYTICAL_FILES.get(fmt, "d.dat")
    open(os.path.join(w, name), "w").write(text)
    shutil.copy(os.path.join(ctx["src"], "examples/pbso4/INST_XRY.PRM"), w)
    pcr = open(os.path.join(ctx["src"], "examples/pbso4/pbso4.pcr")).read()
    pcr = re.sub(r"(?m)^PBSO4.XRA", name, pcr)
    pcr = re.sub(r"(?m)^(   0   0   1   0   4   0   3)  12 ", lambda m: m.group(1) + "%4d " % CRVK_CODE[fmt], pcr)
    pcr = re.sub(r"(?m)^ 40  0.10", "  0  0.10", pcr)  # no cycle: the points read and the pattern calculated once
    open(os.path.join(w, "pbso4.pcr"), "w").write(pcr)
    rc, out = run(ctx["crvk"], ["pbso4"], w)
    return rc, out, w


def lamellor_read(ctx, fmt, text):
    w = tempfile.mkdtemp(dir=ctx["work"])
    name = PANALYTICAL_FILES.get(fmt, "d.dat")
    open(os.path.join(w, name), "w").write(text)
    job = lamellor_fit_text(ctx["src"], name).replace("FFORMAT XYSIGMA", "FFORMAT " + LAMELLOR_FORMAT[fmt])
    open(os.path.join(w, "fit.lamr"), "w").write(job)
    rc, out = run(ctx["lamellor"], ["fit.lamr"], w)
    return rc, out, w


def damaged_rows(ctx, fail):
    files = damaged_files(ctx)
    files.update(panalytical_damaged_files(ctx))
    files.update(rk2_files(ctx))
    files.update(old_rk1_files(ctx))
    files.update(nls_files(ctx))
    files.update(hrpt_files(ctx))
    files.update(rm2_files(ctx))
    files.update(rk1_files(ctx))
    pts = dict((round(x, 4), y) for x, y in lamellor_counts(ctx))
    for (fmt, damage), row in files.items():
        text, line = row[0], row[1]
        lost = row[2] if len(row) > 2 else 0  # points taken as heading lines: crvk notes them, lamellor refuses
        first = sorted(pts)[:lost]
        for who, reader in (("crvk", crvk_read), ("lamellor", lamellor_read)):
            rc, out, w = reader(ctx, fmt, text)
            if who == "crvk" and lost:
                prf = os.path.join(w, "pbso4.prf")
                got = prf_points(prf) if rc == 0 and os.path.exists(prf) else []
                note = "%d of the %d lines taken as heading" % (lost, 5 if damage.startswith("XYDATA") else 6)
                listed = os.path.exists(os.path.join(w, "pbso4.out")) and note in open(os.path.join(w, "pbso4.out")).read()
                if len(got) != len(pts) - lost or any(round(x, 4) in first for x, _ in got) or note not in out or not listed:
                    fail("damaged crvk %s, %s: status %d, %d points of %d, note on the terminal %s, in the listing %s" %
                         (fmt, damage, rc, len(got), len(pts) - lost, note in out, listed))
                continue
            if line is None:
                prf = os.path.join(w, "fit.prf" if who == "lamellor" else "pbso4.prf")
                if rc != 0 or not os.path.exists(prf):
                    fail("damaged %s %s, %s: status %d: %s" % (who, fmt, damage, rc, out.strip()[-300:]))
                    continue
                got = prf_points(prf)
                wrong = [(x, y) for x, y in got if abs(pts.get(round(x, 4), -1e9) - y) > 0.05]
                if len(got) != len(pts) or wrong:
                    fail("damaged %s %s, %s: %d points of %d, %d differ" % (who, fmt, damage, len(got), len(pts), len(wrong)))
                continue
            named = re.search(re.escape(PANALYTICAL_FILES.get(fmt, "d.dat")) + r".{0,40}line %d\b" % line, out, re.S)
            if rc != 1 or not named or "ended normally" in out.lower():
                fail("damaged %s %s, %s: status %d, %s: %s" % (who, fmt, damage, rc,
                     "file and line %d named" % line if named else "line %d not named" % line, out.strip()[-300:]))
    isis_rows(ctx, fail)


# RK2/RL3 run files (crvk's Ins 3, lamellor's FFORMAT RK2): the set count, the title, the two run numbers,
# the scan line (the first angle in columns 24-31, the step in 78-85), the point count, pairs of counter
# count and count ten to a line (10(I2,F8.0)), the bank line.
CRVK_CODE["rk2"] = 3
LAMELLOR_FORMAT["rk2"] = "RK2"


def rk2_files(ctx):
    """The faulted stacking's counts as an RK2 file, undamaged and damaged: {("rk2", damage): (text, line)}."""
    pts, ys, x0, st = facility_scan(ctx)
    scan = "%13.0f%9.0f " % (100000.0, 2000.0) + "".join("%8.3f " % v for v in (x0, 0, 0, 0, 0, 0, st, 0, 0, 295.0))
    def lines(counter=1):
        pairs = ["".join("%2d%8.0f" % (counter, y) for y in ys[i:i + 10]) for i in range(0, len(ys), 10)]
        return ["    1", " DETECTOR 1       D1B       faulted stacking", "    1  12345", scan, "%4d" % len(ys)] + pairs + ["         1"]
    good = lines()
    j = 5 + 30  # a line of pairs
    changed = functools.partial(changed_line, good)
    rec = good[j]
    out = {"none": (good, None), "counter counts of 2": (lines(2), None),
           "a count that does not read": (changed(j, rec[:32] + "   1O5.0" + rec[40:]), j + 1),
           "a count field blank": (changed(j, rec[:32] + " " * 8 + rec[40:]), j + 1),
           "a line cut short of its counts": (changed(j, rec[:52]), j + 1),
           "a count NaN": (changed(j, rec[:32] + "     NaN" + rec[40:]), j + 1),
           "a blank line among the counts": (good[:j] + [""] + good[j:], j + 1),
           "records short of the point count": (good[:-4], len(good) - 4),
           "no bank line": (good[:-1], len(good) - 1),
           "a set count that does not read": (changed(0, "   1O"), 1),
           "a run-number line of one value": (changed(2, "    1"), 3),
           "one point announced": (changed(4, "   1"), 5)}
    return format_rows("rk2", out)


# Old RK1 files (crvk's Ins 1, lamellor's FFORMAT OLDRK1): the range in free format, then pairs of counter
# count and count ten to a line (10(I2,F6.0)). Six columns hold no count above 999999 (the faulted
# stacking's peak holds one, at point 133): the rows are damaged in a line before it, and the undamaged
# file is the PbSO4 scan's (the commit's comparison).
CRVK_CODE["oldrk1"] = 1
LAMELLOR_FORMAT["oldrk1"] = "OLDRK1"


def old_rk1_files(ctx):
    """The faulted stacking's counts as old RK1 files damaged before the peak: {("oldrk1", damage): (text, line)}."""
    pts, ys, x0, st = facility_scan(ctx)
    good = ["%.4f %.4f %.4f" % (x0, st, pts[-1][0])] + \
           ["".join(" 1%6.0f" % y for y in ys[i:i + 10]) for i in range(0, len(ys), 10)]
    j = 1 + 4  # points 41-50
    rec = good[j]
    changed = functools.partial(changed_line, good)
    out = {"a count that does not read": (changed(j, rec[:26] + "  1O5." + rec[32:]), j + 1),
           "a count field blank": (changed(j, rec[:26] + " " * 6 + rec[32:]), j + 1),
           "a line cut short of its counts": (changed(j, rec[:42]), j + 1),
           "a count NaN": (changed(j, rec[:26] + "   NaN" + rec[32:]), j + 1),
           "a counter count below zero": (changed(j, rec[:24] + "-1" + rec[26:]), j + 1),
           "a blank line among the counts": (good[:j] + [""] + good[j:], j + 1),
           "a range that does not read": (changed(0, "%.4f 0.O5 %.4f" % (x0, pts[-1][0])), 1),
           "a zero step": (changed(0, "%.4f 0 %.4f" % (x0, pts[-1][0])), 1),
           "one point in the range": (changed(0, "%.4f %.4f %.4f" % (x0, st, x0)), 1)}
    return format_rows("oldrk1", out)


# NLS files (crvk's Ins 4, lamellor's FFORMAT NLS): "!" lines, the range line, then for every ten points a
# line of intensities (10F8.0) and a line of their standard deviations (10F8.1).
CRVK_CODE["nls"] = 4
LAMELLOR_FORMAT["nls"] = "NLS"


def nls_files(ctx):
    """The faulted stacking's counts as NLS files, undamaged and damaged: {("nls", damage): (text, line)}."""
    pts, ys, x0, st = facility_scan(ctx)
    good = ["! faulted stacking", "%.4f %.4f %.4f" % (x0, st, pts[-1][0])]
    for i in range(0, len(ys), 10):
        good.append("".join("%8.0f" % y for y in ys[i:i + 10]))
        good.append("".join("%8.1f" % math.sqrt(max(y, 1.0)) for y in ys[i:i + 10]))
    j = 2 + 2 * 30  # the intensities of points 301-310
    changed = functools.partial(changed_line, good)
    out = {"none": (good, None),
           "a count that does not read": (changed(j, good[j][:16] + "   1O5.0" + good[j][24:]), j + 1),
           "a deviation NaN": (changed(j + 1, good[j + 1][:16] + "     NaN" + good[j + 1][24:]), j + 2),
           "a deviation below zero": (changed(j + 1, good[j + 1][:16] + "   -17.3" + good[j + 1][24:]), j + 2),
           "a line of deviations cut short": (changed(j + 1, good[j + 1][:36]), j + 2),
           "a blank line among the blocks": (good[:j] + [""] + good[j:], j + 1),
           "the file ending before the last deviation": (good[:-1], len(good) - 1),
           "a range that does not read": (changed(1, "%.4f 0.O5 %.4f" % (x0, pts[-1][0])), 2),
           "a zero step": (changed(1, "%.4f 0 %.4f" % (x0, pts[-1][0])), 2),
           "a title line not starting with !": (["faulted stacking"] + good[1:], 1)}
    return format_rows("nls", out)


# HRPT/DMC files (crvk's Ins 8, lamellor's FFORMAT HRPT): a title, a second line, the range, all the
# intensities ten to a line (10F8.0), then optionally all their deviations. (Deviations that end before the
# last point are crvk's note and lamellor's refusal: the library's unit table has them.)
CRVK_CODE["hrpt"] = 8
LAMELLOR_FORMAT["hrpt"] = "HRPT"


def hrpt_files(ctx):
    """The faulted stacking's counts as HRPT files, undamaged and damaged: {("hrpt", damage): (text, line)}."""
    pts, ys, x0, st = facility_scan(ctx)
    head = ["faulted stacking", "second line", "%.4f %.4f %.4f" % (x0, st, pts[-1][0])]
    counts = ["".join("%8.0f" % y for y in ys[i:i + 10]) for i in range(0, len(ys), 10)]
    sigmas = ["".join("%8.2f" % math.sqrt(max(y, 1.0)) for y in ys[i:i + 10]) for i in range(0, len(ys), 10)]
    good = head + counts + sigmas
    j = 3 + 30  # the intensities of points 301-310
    k = 3 + len(counts) + 30  # their deviations
    changed = functools.partial(changed_line, good)
    out = {"none": (good, None), "no deviations": (head + counts, None),
           "a count that does not read": (changed(j, good[j][:16] + "   1O5.0" + good[j][24:]), j + 1),
           "a blank line among the intensities": (good[:j] + [""] + good[j:], j + 1),
           "a line of deviations cut short": (changed(k, good[k][:36]), k + 1),
           "a deviation below zero": (changed(k, good[k][:16] + "  -17.32" + good[k][24:]), k + 1),
           "intensities ending early": (head + counts[:-2], len(head) + len(counts) - 2),
           "data after the deviations": (good + [good[k]], len(good) + 1),
           "a range that does not read": (changed(2, "%.4f 0.O5 %.4f" % (x0, pts[-1][0])), 3),
           "a title holding TSAMP": (changed(0, "faulted stacking TSAMP 295.0"), None),
           "a TSAMP that does not read": (changed(0, "faulted stacking TSAMP 29S.0"), 1),
           "fewer than 20 points": (changed(2, "%.4f %.4f %.4f" % (x0, st, x0 + 10 * st)), 3)}
    return format_rows("hrpt", out)


# RM2 files (crvk's Ins 5, lamellor's FFORMAT RM2): three heading lines, "!" lines, the point line (count,
# two temperatures, the deviation flag, two monitors), the range, the counts and, with the flag, their
# standard deviations, all in free format.
CRVK_CODE["rm2"] = 5
LAMELLOR_FORMAT["rm2"] = "RM2"


def rm2_files(ctx):
    """The faulted stacking's counts as RM2 files, undamaged and damaged: {("rm2", damage): (text, line)}."""
    pts, ys, x0, st = facility_scan(ctx)
    def lines(isig=1, comment="! Npoints TSample TSetting Variance Norm-Monitor Monitor", last=None):
        out = ["faulted stacking", "second line", "third line", comment,
               "%d 295.0 300.0 %d 0 0" % (len(ys), isig), "%.4f %.4f %.4f" % (x0, st, pts[-1][0] if last is None else last)]
        out += [" ".join("%.1f" % y for y in ys[i:i + 8]) for i in range(0, len(ys), 8)]
        if isig:
            out += [" ".join("%.3f" % math.sqrt(max(y, 1.0)) for y in ys[i:i + 8]) for i in range(0, len(ys), 8)]
        return out
    good = lines()
    j = 6 + 30  # counts 241-248
    k = 6 + 2 * ((len(ys) + 7) // 8) - 5  # deviations near the end
    changed = functools.partial(changed_line, good)
    def word(at, i, w):
        f = good[at].split(); f[i] = w; return changed(at, " ".join(f))
    out = {"none": (good, None), "no deviations": (lines(0), None),
           "a comment line after blanks": (lines(comment="   ! indented"), None),
           "a count that does not read": (word(j, 2, "1O5.0"), j + 1),
           "a count NaN": (word(j, 2, "NaN"), j + 1),
           "a deviation NaN": (word(k, 1, "nan"), k + 1),
           "a deviation below zero": (word(k, 1, "-17.321"), k + 1),
           "a point line of five values": (changed(4, "%d 295.0 300.0 1 0" % len(ys)), 5),
           "a point count that is no integer": (changed(4, "%d.5 295.0 300.0 1 0 0" % len(ys)), 5),
           "a range short of the point count": (lines(last=pts[-2][0]), 6),
           "a range that does not read": (changed(5, "%.4f 0.O5 %.4f" % (x0, pts[-1][0])), 6),
           "a zero step": (changed(5, "%.4f 0 %.4f" % (x0, pts[-1][0])), 6),
           "the file ending before the last deviation": (good[:-1], len(good) - 1),
           "data after the deviations": (good + [good[k]], len(good) + 1),
           "data after the counts (no deviations)": (lines(0) + [good[j]], len(lines(0)) + 1)}
    return format_rows("rm2", out)


# RK1/RK3/RM1/RM3 multidetector files (crvk's Ins 6, lamellor's FFORMAT RK1): the title, the step (16X,F8.3),
# the first angle (F8.3), two monitors (2F8.0), pairs of counter count and count ten to a line (10(I2,F6.0))
# up to a line whose first count is -1000; the line before it holds no points of the scan. Six columns hold
# no count above 999999 (the faulted stacking's peak, point 133): the rows are damaged before it.
CRVK_CODE["rk1"] = 6
LAMELLOR_FORMAT["rk1"] = "RK1"


def rk1_files(ctx):
    """The faulted stacking's counts as RK1 files damaged before the peak: {("rk1", damage): (text, line)}."""
    pts, ys, x0, st = facility_scan(ctx, 999999.0)
    def lines(step=st):
        return ["faulted stacking TSAMP 295.0", "%16s%8.3f" % ("", step), "%8.3f" % x0, "%8.0f%8.0f" % (1.0e5, 1.0e5)] + \
               ["".join(" 1%6.0f" % y for y in ys[i:i + 10]) for i in range(0, len(ys) - 1, 10)] + [" 1 -1000"]
    good = lines()
    j = 4 + 4  # points 41-50
    rec = good[j]
    changed = functools.partial(changed_line, good)
    wide = lines(9.0)  # two lines of 180 degrees
    out = {"a count that does not read": (changed(j, rec[:26] + "  1O5." + rec[32:]), j + 1),
           "a count field blank": (changed(j, rec[:26] + " " * 6 + rec[32:]), j + 1),
           "a line cut short of its counts": (changed(j, rec[:42]), j + 1),
           "a count NaN": (changed(j, rec[:26] + "   NaN" + rec[32:]), j + 1),
           "a counter count below zero": (changed(j, rec[:24] + "-1" + rec[26:]), j + 1),
           "a blank line among the counts": (good[:j] + [""] + good[j:], j + 1),
           "a TSAMP that does not read": (changed(0, "faulted stacking TSAMP 29S.0"), 1),
           "a step that does not read": (changed(1, "%16s%8s" % ("", "0.O5")), 2),
           "a step of 40 degrees": (changed(1, "%16s%8.3f" % ("", 40.0)), 2),
           "no end line": (good[:-1], len(good) - 1),
           "lines after those of 180 degrees": (wide, 7),
           "the end line after one data line": (good[:5] + [good[-1]], 6)}
    return format_rows("rk1", out)


def isis_files(ctx):
    """The time-of-flight example's counts as ISIS bank files, undamaged and damaged: {damage: (text, line
    named or None, points kept)}. crvk reads them (Ins 14) through the pattern library's reader, the one
    quintaro opens bank files with (from its dialog only, so its rows are the library's own table)."""
    _, pts = crvk_points(ctx)
    rows = ["%12.3f %14.6e %14.6e" % (t, y, math.sqrt(max(y, 1.0))) for t, y in pts]
    head = ["corundum T= 300.0 K", "Instrument: HRPD", "Run number : HRPD 12345", "fac_y 1.0", "BANK 1 CONST"]
    out = {"none": (head + rows, None), "blank lines after the last point": (head + rows + ["", "  "], None),
           "no sigma column": (head + ["%12.3f %14.6e" % (t, y) for t, y in pts], None)}
    # RALF bins: the counts of each bin, read back per unit time of flight; the last bin has no width.
    tofs = [float(r.split()[0]) for r in rows]
    ralf = ["%12.3f %14.6e %14.6e" % (tofs[i], pts[i][1] * (tofs[i + 1] - tofs[i]), 1.0) for i in range(len(pts) - 1)]
    out["RALF bins"] = (head[:4] + ["BANK 1 RALF"] + ralf + ["%12.3f %14.6e %14.6e" % (tofs[-1], 1.0, 1.0)], None)
    i = 300
    n = len(head) + i + 1  # the line of point i
    def changed(text):
        c = head + rows; c[len(head) + i] = text; return c
    t, y = pts[i]
    out["a count that does not read"] = (changed("%12.3f %14s %14.6e" % (t, "1O5.0", 1.0)), n)
    out["a line without its count"] = (changed("%12.3f" % t), n)
    out["a count NaN"] = (changed("%12.3f %14s %14.6e" % (t, "NaN", 1.0)), n)
    swap = head + rows; swap[n - 1], swap[n] = swap[n], swap[n - 1]
    out["two lines out of order"] = (swap, n + 1)
    gap = head + rows; gap.insert(n - 1, "")
    out["a blank line among the points"] = (gap, n)
    gap_ralf = out["RALF bins"][0][:]; gap_ralf.insert(n - 1, "")
    out["a blank line among RALF bins"] = (gap_ralf, n)
    out["fac_y that does not read"] = (head[:3] + ["fac_y 1.O"] + head[4:] + rows, 4)
    out["a TSAMP line"] = (head[:4] + ["TSAMP 295.0"] + head[4:] + rows, None)
    out["a TSAMP that does not read"] = (head[:4] + ["TSAMP 29S.0"] + head[4:] + rows, 5)
    out["no BANK line"] = (head[:4] + rows, len(head) - 1 + len(rows))
    out["one point"] = (head + rows[:1], len(head) + 1)
    # The line 0 0 0 ends the bank: blank and comment lines may follow it; a point after it (the rest of
    # the bank) is refused at its line, where it was dropped without a word.
    out["the line 0 0 0 after the last point"] = (head + rows + ["0 0 0", "", "! end"], None)
    out["points after the line 0 0 0"] = (head + rows[:i] + ["0 0 0"] + rows[i:], n + 1)
    return dict((k, ("\n".join(text) + "\n", line)) for k, (text, line) in out.items())


def isis_rows(ctx, fail):
    _, pts = crvk_points(ctx)
    expected = dict(pts)
    keys = sorted(expected)

    def read_as(x):  # the count of the input point at x (the profile file writes x to four decimals)
        k = keys[bisect_nearest(keys, x)]
        return expected[k] if abs(k - x) < 2e-3 else -1e9
    for damage, (text, line) in isis_files(ctx).items():
        w = tempfile.mkdtemp(dir=ctx["work"])
        open(os.path.join(w, "d.dat"), "w").write(text)
        pcr = open(os.path.join(ctx["src"], "examples/tof/corundum.pcr")).read()
        pcr = re.sub(r"(?m)^(   0   0   1   0   1   0   4   0   0   3)  10 ", r"\1  14 ", pcr)
        pcr = re.sub(r"(?m)^ 20  0.10", "  0  0.10", pcr)  # no cycle
        open(os.path.join(w, "corundum.pcr"), "w").write(pcr)
        rc, out = run(ctx["crvk"], ["corundum", "d.dat"], w)
        if line is None:
            prf = os.path.join(w, "corundum.prf")
            if rc != 0 or not os.path.exists(prf):
                fail("damaged crvk isis, %s: status %d: %s" % (damage, rc, out.strip()[-300:]))
                continue
            got = prf_points(prf)
            ralf = damage.startswith("RALF")
            want = len(pts) - (1 if ralf else 0)
            # a bin width from two single-precision times of flight near 2e4 is good to a few 1e-4
            wrong = [(x, v) for x, v in got if abs(read_as(x) - v) > 0.05 + (2e-3 * abs(v) if ralf else 0.0)]
            if len(got) != want or wrong:
                fail("damaged crvk isis, %s: %d points of %d, %d differ" % (damage, len(got), want, len(wrong)))
            continue
        named = re.search(r"d\.dat.{0,40}line %d\b" % line, out, re.S)
        if rc != 1 or not named or "ended normally" in out.lower():
            fail("damaged crvk isis, %s: status %d, %s: %s" % (damage, rc,
                 "file and line %d named" % line if named else "line %d not named" % line, out.strip()[-300:]))


# ---------------------------------------------------------------------------------------------- words

# program, arguments, files (source, name), the file edited, the text around the word (the word marked {}),
# the word as it stands and written with an exponent.
WORD_ROWS = [
    ("fourier", ["abc"], [("examples/fourier/abc.inp", "abc.inp"), ("examples/fourier/acentric.fou", "acentric.fou")],
     "abc.inp", "atom Si1 {} 0.07", "0.41", "4.1E-1"),
    ("kovalent", ["rutile_li"], [("examples/bondval/rutile_li.tsl", "rutile_li.tsl")], "rutile_li.tsl",
     "O-2      {}  0.30478", "0.30478", "30.478E-2"),
    ("kovalent", ["pbso4"], [("examples/pbso4/PbSO4-Wyckoff.cif", "pbso4.cif")], "pbso4.cif",
     "Pb     Pb   {}", "0.18820", "1.8820E-1"),
    ("halvex", ["quartz.cif"], [("tools/halvex/tests/data/quartz.cif", "quartz.cif")], "quartz.cif",
     "Si1 Si {}", "0.4697", "4697E-4"),
    ("modalist", ["lamno3"], [("examples/irreps/lamno3.smb", "lamno3.smb")], "lamno3.smb",
     "ATOM Mn1 Mn {}", "0.0", "0.0E+0"),
    ("brevlin", ["afm_cubic.mcif"], [("tools/brevlin/tests/data/afm_cubic.mcif", "afm_cubic.mcif")], "afm_cubic.mcif",
     "_cell_length_a  {}", "4.0", "0.40E+1"),
    ("lamellor", ["job.lamr"], [], "job.lamr", "CELL 2.46 2.46 {}", "3.35", "335.0E-2"),
    # the structure library's control-file reader, through halvex's .buf list
    ("halvex", ["ph.buf"], [("examples/pbso4/pbso4.pcr", "pbso4.pcr")], "pbso4.pcr", "S      S       {}", "0.06300",
     "6.300E-2"),
    ("crvk", ["pbso4"], [("examples/pbso4/pbso4.pcr", "pbso4.pcr"), ("examples/pbso4/PBSO4.XRA", "PBSO4.XRA"),
                         ("examples/pbso4/INST_XRY.PRM", "INST_XRY.PRM")], "pbso4.pcr", "O3     O       {}",
     "0.08500", "8.500E-2"),
]

# Lines of a run's files that change from run to run (dates, times) or only echo the word.
VOLATILE = re.compile(r"(?i)\d\d:\d\d|cpu|seconds|minutes|date|time|random seed")


def word_run(ctx, row, word, forms=()):
    """Status and the text of every file of the run for one word, without the lines that hold any of the
    forms (where the word is echoed, or written back as the value it reads as)."""
    who, args, files, target, around, _, _ = row
    w = tempfile.mkdtemp(dir=ctx["work"])
    for source, name in files:
        shutil.copy(os.path.join(ctx["src"], source), os.path.join(w, name))
    if who == "lamellor":  # a fit of the faulted stacking's counts (the simulation's noise differs run to run)
        open(os.path.join(w, "d.xys"), "w").write(xys_text(lamellor_counts(ctx)))
        open(os.path.join(w, target), "w").write(lamellor_fit_text(ctx["src"], "d.xys"))
    if args == ["ph.buf"]:
        open(os.path.join(w, "ph.buf"), "w").write(target + "\n")
    if who == "scalora":  # a reduction of a list of our own under every keyword that takes numbers
        open(os.path.join(w, "r.hkl"), "w").write("".join("%d %d %d %.2f %.2f\n" % r for r in scalora_reflections()))
        open(os.path.join(w, "r.scl"), "w").write(SCALORA_CONTROL)
    if who == "crvk" and args == ["mno"]:  # a simulation: the data file gives only its range
        open(os.path.join(w, "mno.dat"), "w").write("10.0 1.0 1.0\n")
    if who == "scalora" and args == ["k"]:  # an SXD file with a propagation vector
        open(os.path.join(w, "k.scl"), "w").write(SCALORA_SXD_CONTROL)
        open(os.path.join(w, "k.sxd"), "w").write(SCALORA_SXD)
    path = os.path.join(w, target)
    text = open(path, errors="replace").read()
    before, after = around.split("{}")
    at = text.index(before) + len(before)
    base = text[at:].split(None, 1)[0]
    text = text[:at] + word + text[at + len(base):]
    open(path, "w").write(text)
    rc, out = run(ctx[who], args, w)
    keep = lambda t: [l for l in t.split("\n") if not VOLATILE.search(l) and not any(f in l for f in forms)]
    seen = {}
    for name in sorted(os.listdir(w)):
        f = os.path.join(w, name)
        if os.path.isfile(f) and not name.endswith(".lock"):  # a run's lock holds its process
            seen[name] = keep(open(f, errors="replace").read())
    seen["terminal"] = keep(out)
    return rc, seen


def words_rows(ctx, fail):
    for row in WORD_ROWS:
        who, _, _, target, around, plain, expo = row
        mantissa = expo.split("E")[0]
        same = {plain: "as written", expo: "with an E exponent", expo.replace("E", "D"): "with a D exponent",
                expo.replace("E", "d"): "with a d exponent"}
        refused = [plain + "e", mantissa + "E+", mantissa + "E-", plain + ".5", plain.replace("0", "O", 1) if "0" in plain else "O" + plain,
                   plain.replace(".", ",", 1),  # a decimal comma
                   expo.replace("E", "")]  # Fortran's exponent without a letter (335.0-2)
        runs = {}
        for word, how in same.items():
            rc, seen = word_run(ctx, row, word, list(same))
            runs[word] = seen
            if rc != 0:
                fail("words %s %s %r (%s): status %d: %s" % (who, target, word, how, rc, "\n".join(seen["terminal"])[-300:]))
        first = runs[plain]
        for word, seen in runs.items():
            if seen != first:
                names = [n for n in set(first) | set(seen) if first.get(n) != seen.get(n)]
                fail("words %s %s: %r gives other output than %r (%s)" % (who, target, word, plain, ", ".join(sorted(names))))
        for word in refused:
            rc, seen = word_run(ctx, row, word)
            if rc != 1:
                fail("words %s %s %r: status %d, not refused" % (who, target, word, rc))
    # One control file through both of its readers: crvk's (the refined file it writes back) and the
    # structure library's (halvex converting it through a .buf list, then written by the engine's writer):
    # every number of the atom lines comes back as it stands.
    w = tempfile.mkdtemp(dir=ctx["work"])
    for name in ("pbso4.pcr", "PBSO4.XRA", "INST_XRY.PRM"):
        shutil.copy(os.path.join(ctx["src"], "examples/pbso4", name), w)
    rc, out = run(ctx["crvk"], ["pbso4"], w)
    open(os.path.join(w, "ph.buf"), "w").write("pbso4.pcr\n")
    rc2, out2 = run(ctx["halvex"], ["ph.buf"], w)
    if rc != 0 or rc2 != 0:
        fail("words crvk then halvex ph.buf: status %d, %d" % (rc, rc2))
        return
    atoms = lambda t: [l.split()[2:7] for l in t.split("\n") if re.match(r"(Pb|S|O[123]) ", l)]
    refined, again = atoms(open(os.path.join(w, "pbso4.pcr")).read()), atoms(open(os.path.join(w, "ph.pcr")).read())
    if len(refined) != 5 or refined != again:
        fail("words: the refined pbso4.pcr's atoms %s read back by the library as %s" % (refined, again))


# ---------------------------------------------------------------------------------------------- finite

SCALORA_CONTROL = ("own list\nINPUT r.hkl\nOUTPUT o\nSPGR P 4/m m m\ncell 5.1 5.1 7.3 90 90 90\nWAVE 1.0\nHKL_T 1\n"
                   "SCALE 1.0\nEPSIL 0.01\nWARN 0.25\nTRANS 1 0 0 0 1 0 0 0 1\n")


def scalora_reflections():
    return [(h, k, l, 1000.0 / (1 + h * h + k * k + l * l), 3.0 + 0.1 * (h + k + l))
            for h in range(0, 4) for k in range(0, 3) for l in range(1, 4)]


# The rows of the words table with scalora's control-file keywords (the file scalora's own, r.scl); the
# word as it stands, and the words that must be refused.
FINITE_ROWS = WORD_ROWS + [
    ("scalora", ["r"], [], "r.scl", "WARN {}", "0.25", None),
    ("scalora", ["r"], [], "r.scl", "TRANS 1 0 0 0 1 0 0 0 {}", "1", None),
    ("scalora", ["r"], [], "r.scl", "SCALE {}", "1.0", None),
    ("scalora", ["r"], [], "r.scl", "cell 5.1 5.1 {}", "7.3", None),
    # the temperature file of a sequential series
    ("crvk", ["seq", "pbso4", "pbso4_", "1", "3", "Y", "N", "N", "N", "Y", "n", "-temp", "temperatures.txt"],
     [("examples/pbso4_series/" + n, n) for n in ("pbso4.pcr", "pbso4_1.dat", "pbso4_2.dat", "pbso4_3.dat",
                                                  "temperatures.txt")],
     "temperatures.txt", "pbso4_2.dat  TSAMP {}", "200.0", None),
]
NOT_FINITE = ("NaN", "-Inf", "1e39")


def finite_rows(ctx, fail):
    for row in FINITE_ROWS:
        who, _, files, target, around, plain, _ = row
        rc, seen = word_run(ctx, row, plain)
        if rc != 0:
            fail("finite %s %s %r (as it stands): status %d: %s" % (who, target, plain, rc, "\n".join(seen["terminal"])[-300:]))
            continue
        if who == "lamellor":
            text = lamellor_fit_text(ctx["src"], "d.xys")
        elif who == "scalora":
            text = SCALORA_CONTROL
        else:
            text = open(os.path.join(ctx["src"], dict((n, s) for s, n in files)[target]), errors="replace").read()
        line = text[:text.index(around.split("{}")[0])].count("\n") + 1
        for word in NOT_FINITE:
            rc, seen = word_run(ctx, row, word)
            out = "\n".join(seen["terminal"])
            named = re.search(re.escape(target) + r".{0,60}line:? *%d\b|line:? *%d\b.{0,80}" % (line, line) + re.escape(target),
                              out, re.S)
            if rc != 1 or not named or re.search(r"(?i)ended normally|normal end", out):
                fail("finite %s %s %r in %r: status %d, %s: %s" % (who, target, word, around, rc,
                     "file and line named" if named else "file and line not named", out.strip()[-300:]))


# Inputs of programs whose numbers went through the list or formatted read in gfortran's form (NaN, 1e39
# read, 1.5-2 read as 0.015, each caller left to test finiteness or not): the word in one numeric field, the
# line it stands on. Each damaged word must be refused with status 1, the file and line named.
DEFAULT_READ_ROWS = [
    # crvk's X, Y, sigma data: a count, and the TEMP heading line
    ("crvk", ["corundum", "corundum_tof.xys"], [("examples/tof/corundum.pcr", "corundum.pcr"),
                                                 ("examples/tof/corundum_tof.xys", "corundum_tof.xys")],
     "corundum_tof.xys", "    3202.401        {}", "204.0", 8),
    ("crvk", ["corundum", "corundum_tof.xys"], [("examples/tof/corundum.pcr", "corundum.pcr"),
                                                 ("examples/tof/corundum_tof.xys", "corundum_tof.xys")],
     "corundum_tof.xys", "TEMP {}", "300.0", 5),
    # scalora's free-format reflection list (h k l I sigma): the intensity of 0 1 1, its fourth line
    ("scalora", ["r"], [], "r.hkl", "\n0 1 1 {}", "333.33", 4),
    # crvk's magnetic operators: the phase after the moment part of an MSYM line
    ("crvk", ["mno"], [("examples/magnetic/mno.pcr", "mno.pcr")], "mno.pcr", "MSYM u,v,w,{}", "0.0", 80),
    # scalora's SXD file with a propagation vector: the count of the file's vectors, its fourth line
    ("scalora", ["k"], [], "k.sxd", " 1.00000 0 0\n   {}", "1", 4),
]
SCALORA_SXD_CONTROL = "SXD\nINPUT k.sxd\nOUTPUT o\nSPGR P -1\nCELL 5 5 5 90 90 90\nHKL_T 7\nKVEC 0.5 0 0\n"
SCALORA_SXD = ("SXD with a vector\n(4i4,2f12.2,i5,4f10.5)\n 1.00000 0 0\n   1\n 1 0.5 0.0 0.0\n"
               "   1   0   0   0      100.00        5.00    1   1.00000  20.00000   0.90000   1.00000\n"
               "   1   0   0   1       10.00        1.00    1   1.00000  22.00000   0.90000   1.00000\n"
               "   0   1   0   0       50.00        2.00    1   1.00000  30.00000   0.80000   1.00000\n"
               "   0   0   0   0\n")
DAMAGED_WORDS = ("nan", "1e39", "1.5-2", "0.1882O")


def default_read_rows(ctx, fail):
    for row in DEFAULT_READ_ROWS:
        who, args, files, target, around, plain, line = row
        run_row = row[:6] + (None,)
        rc, seen = word_run(ctx, run_row, plain)
        if rc != 0:
            fail("default read %s %s %r (as it stands): status %d: %s" %
                 (who, target, plain, rc, "\n".join(seen["terminal"])[-300:]))
            continue
        for word in DAMAGED_WORDS:
            rc, seen = word_run(ctx, run_row, word)
            out = "\n".join(seen["terminal"])
            named = re.search(re.escape(target) + r".{0,60}line:? *%d\b|line:? *%d\b.{0,80}" % (line, line) +
                              re.escape(target), out, re.S)
            if rc != 1 or not named:
                fail("default read %s %s %r in %r: status %d, %s: %s" % (who, target, word, around, rc,
                     "file and line named" if named else "file and line %d not named" % line, out.strip()[-300:]))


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


# ---------------------------------------------------------------------------------------------- lists

# The damages of one reflection line, each on the line's fields (h, k, l, intensity, sigma): the damaged
# fields, or a whole-line change; True when the line must still read (as the undamaged reflection), False
# when it must be refused naming the file and line; "fixed" or "free" when it reads in that kind of layout
# only: columns that touch read in a fixed layout (its columns say where each number ends) and run
# together as one word in a free one; tabs part the words of a free line and leave the columns of a fixed
# one uncounted.
LIST_DAMAGES = [
    ("cut short", "cut", False),
    ("a letter O in the sigma", {4: "0.9O"}, False),
    ("a decimal comma", {3: "12,5"}, False),
    ("a negative sigma", {4: "-0.8"}, False),
    ("an intensity of 1e39", {3: "1e39"}, False),
    ("a sigma nan", {4: "nan"}, False),
    ("a sigma beyond 15 digits of its intensity", {4: "1e-20"}, False),
    ("an index 1.5", {1: "1.5"}, False),
    ("a trailing comment", "comment", True),
    ("words apart by tabs", "tabs", "free"),
    ("fields that touch", "touch", "fixed"),
]


def list_line(fields, widths, damage, tail="", width=0):
    """One reflection line from its fields (h k l intensity sigma) and a tail of the layout's other columns:
    fixed columns of `widths` (a layout `width` columns wide), or words apart (widths None)."""
    f = [str(v) for v in fields]
    if isinstance(damage, dict):
        for i, w in damage.items():
            f[i] = w
    if damage == "cut":
        f, tail = f[:4], ""
    if damage == "tabs":
        text = "\t".join(f)
    elif widths and damage == "touch":  # the intensity filling its field up to the index before it
        text = "".join(v.rjust(w) for v, w in zip(f[:3], widths)) + f[3].ljust(widths[3], "0")[:widths[3]] + \
            "".join(v.rjust(w) for v, w in zip(f[4:], widths[4:]))
    elif widths:
        text = "".join(v.rjust(w) for v, w in zip(f, widths))
    elif damage == "touch":
        text = " ".join(f[:2]) + " " + f[2] + f[3] + " " + " ".join(f[4:])
    else:
        text = "   ".join(f)
    text += tail
    if damage == "comment":  # after the last column of a fixed layout
        text = text.ljust(width) + "   ! weak"
    return text


def lists_readers(ctx):
    """The programs that read reflection lists, each with a list of its own layout: name, a function
    (fields, damage) -> list text and the line damaged, the run (text -> status, output), fixed or free."""
    src = ctx["src"]
    # Reflections of a cell of our own (a tetragonal-looking set; the values only need to be plausible).
    refl = [(h, k, l, "%.2f" % (1000.0 / (1 + h * h + k * k + l * l)), "%.2f" % (3.0 + 0.1 * (h + k + l)))
            for h in range(0, 4) for k in range(0, 3) for l in range(1, 4)]
    mid = len(refl) // 2
    rows = []

    def crvk_int(damage):
        lines = ["own list for the tables", "(3i4,2f13.4,i3,4f8.4)", "!  Lambda  Itypdata  iPow", "  0.8300       0       0"]
        for i, r in enumerate(refl):
            if i == mid:
                lines.append(list_line(r, [4, 4, 4, 13, 13], damage, "  1  1.0000  1.0000", 73))
            else:
                lines.append(list_line(r, [4, 4, 4, 13, 13], None, "  1  1.0000  1.0000"))
        return "\n".join(lines) + "\n", mid + 5

    def crvk_run(text):
        w = tempfile.mkdtemp(dir=ctx["work"])
        open(os.path.join(w, "own.int"), "w").write(text)
        pcr = open(os.path.join(src, "tests/examples/data/becker_coppens/fit.pcr")).read()
        pcr = re.sub(r"(?m)^ 30  0.01", "  0  0.01", pcr)
        open(os.path.join(w, "fit.pcr"), "w").write(pcr)
        rc, out = run(ctx["crvk"], ["fit"], w)
        return rc, out, "own.int", os.path.join(w, "fit.sum")
    rows.append(("crvk .int", crvk_int, crvk_run))

    def scalora_text(code, widths, width=0):
        def make(damage):
            lines = []
            for i, r in enumerate(refl):
                if widths is None:
                    lines.append(list_line(r, None, damage if i == mid else None))
                else:
                    lines.append(list_line(r, widths, damage if i == mid else None, "", width))
            return "\n".join(lines) + "\n", mid + 1
        return make

    def scalora_run(code):
        def go(text):
            w = tempfile.mkdtemp(dir=ctx["work"])
            open(os.path.join(w, "r.hkl"), "w").write(text)
            open(os.path.join(w, "r.scl"), "w").write(
                "own list\nINPUT r.hkl\nOUTPUT o\nSPGR P 4/m m m\ncell 5.1 5.1 7.3 90 90 90\nWAVE 1.0\nHKL_T %d\n" % code)
            rc, out = run(ctx["scalora"], ["r"], w)
            return rc, out, "r.hkl", os.path.join(w, "o.int")
        return go
    # code 0 is the SHELX record: a batch number and six cosines after h k l I sigma, 80 columns
    rows.append(("scalora code 0", scalora_text(0, [4, 4, 4, 8, 8], 80), scalora_run(0)))
    rows.append(("scalora code 1", scalora_text(1, None), scalora_run(1)))

    def fourier_text(damage):
        lines = []
        for i, r in enumerate(refl):
            if i == mid:
                lines.append(list_line(r, None, damage, "   10.0   0.0"))
            else:
                lines.append(list_line(r, None, None, "   10.0   0.0"))
        return "\n".join(lines) + "\n", mid + 1

    def fourier_run(text):
        w = tempfile.mkdtemp(dir=ctx["work"])
        open(os.path.join(w, "r.fou"), "w").write(text)
        open(os.path.join(w, "r.inp"), "w").write(
            "title own list\ncell 5.1 5.1 7.3 90 90 90\nspgr P 4/m m m\nfour fobs\ngrid 16 16 16\n"
            "file fou r.fou\nform h k l fo sf fc ph\nend\n")
        rc, out = run(ctx["fourier"], ["r"], w)
        return rc, out, "r.fou", os.path.join(w, "r.fout")
    rows.append(("fourier", fourier_text, fourier_run))
    return rows


# Rows read otherwise by a layout of its own: scalora's code 1 is list-directed, a reflection's five
# numbers running on over the next lines, and takes real indices (a reflection off the lattice is removed
# with its message, as it is with any layout of real indices).
LIST_OWN_RULE = {("scalora code 1", "cut short"): "runs on",
                 ("scalora code 1", "an index 1.5"): "Removed reflection (non-integer)",
                 ("scalora code 1", "fields that touch"): "Removed reflection (non-integer)"}


def kept_lines(path):
    """A run's output file less the lines that change from run to run or echo the file's own lines."""
    if not os.path.exists(path):
        return None
    return [l for l in open(path, errors="replace").read().split("\n") if not VOLATILE.search(l) and "weak" not in l]


def lists_rows(ctx, fail):
    """Every program that reads a reflection list reads one table of damaged lines the same way: refused
    with status 1 naming the file and line, or read as the undamaged line (the same output file)."""
    for who, make, go in lists_readers(ctx):
        text, _ = make(None)
        rc0, out0, _, result0 = go(text)
        if rc0 != 0:
            fail("lists %s, undamaged: status %d: %s" % (who, rc0, out0.strip()[-300:]))
            continue
        want = kept_lines(result0)
        if not want:
            fail("lists %s, undamaged: no %s" % (who, os.path.basename(result0)))
            continue
        fixed = who in ("crvk .int", "scalora code 0")
        for damage, change, reads in LIST_DAMAGES:
            if isinstance(reads, str):
                reads = (reads == "fixed") == fixed
            text, line = make(change)
            rc, out, name, result = go(text)
            own = LIST_OWN_RULE.get((who, damage))
            if own:
                if rc != 0 or (own != "runs on" and own not in out):
                    fail("lists %s, %s (%s): status %d: %s" % (who, damage, own, rc, out.strip()[-200:]))
                continue
            if reads:
                if rc != 0:
                    fail("lists %s, %s: status %d: %s" % (who, damage, rc, out.strip()[-300:]))
                elif damage != "fields that touch" and kept_lines(result) != want:
                    fail("lists %s, %s: %s differs from the undamaged list's" % (who, damage, os.path.basename(result)))
                continue
            named = re.search(re.escape(name) + r".{0,60}line %d\b|line %d\b.{0,80}" % (line, line) + re.escape(name),
                              out, re.S)
            if rc != 1 or not named:
                fail("lists %s, %s: status %d, %s: %s" % (who, damage, rc,
                     "file and line %d named" % line if named else "line %d not named" % line, out.strip()[-200:]))


SECTIONS = {"sigma": sigma_rows, "profile": profile_rows, "keywords": keyword_rows, "numbers": numbers_rows,
            "damaged": damaged_rows, "words": words_rows, "finite": finite_rows, "default": default_read_rows,
            "jobs": jobs_rows,
            "lists": lists_rows}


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
