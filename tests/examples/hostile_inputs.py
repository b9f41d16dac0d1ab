#!/usr/bin/python3
"""Every console program of the suite on damaged forms of its example input.

For each program and input file of the table: the file missing, empty, a folder, /dev/zero (under a
memory limit), the example cut in the middle, a NaN in place of one of its numbers and the example
behind a UTF-8 byte-order mark or with lone CR line ends; for some programs also a number mistyped, the example cut inside a line,
a size past the program's limits and further mistyped values (a letter for a digit, a word no keyword
takes, a number no crystal has). A damaged input must end the program with status 1 and its message
on the terminal (naming the file where the case makes it a file matter), never a signal; the
byte-order mark and the CR line ends change nothing (status 0); no input file is ever changed by a run that stopped.

Then the outputs: each program's outputs (the files a good run makes) linked to a full device that the
test makes itself (mknod, when it may), the working folder read-only (or, for a user that writes anyway,
the outputs' names taken by folders): status 1, an output named on the terminal, no input changed and the
device still a device. The result files a program writes whole (a row's kept files) are also written
over the ones of a good run under a file-size limit of 0 (no byte reaches a file, for root too): status 1,
an output named, each kept file as the good run left it and no temporary left beside it. The dialogue programs also get their answers with CR line ends and behind a
byte-order mark, which must give the same result file.

Usage: hostile_inputs.py SOURCE_DIR CORVALIN_DIR name=program ... [-k substring] [--sanitized]
(--sanitized: programs built with AddressSanitizer, which needs its address space: no memory limit, and
no leak report, since what is checked here is the status)
"""
import hashlib
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

MEMORY_LIMIT = 2 << 30  # bytes of address space; a reader that grows a buffer from /dev/zero hits it
TIME_LIMIT = 30         # seconds for one run


def job(program, args, files, main, nan, cut, bom=True, also=(), mistyped=None, midline=None, absurd=None,
        typos=(), answers=None, outputs_named=None, kept=()):
    """One row: the program, its arguments, the files copied (source, name), the input made hostile,
    the text replaced by NaN (old, new), the text after which the example is cut, whether a leading
    byte-order mark must leave the job as it is, the cases left out with the reason; where given, a
    number mistyped (old, new), the text inside a line after which the example is cut, a size past
    the program's limits (old, new), further mistyped values (old, new) each refused on its own, the
    answers of a dialogue program (its standard input), and the change (old, new) of the main file that
    makes the outputs keep their names in the output cases (a program that otherwise names its outputs
    anew where a file is in the way), and the result files written whole that a failed run must leave
    as they were (kept)."""
    return dict(program=program, args=args, files=files, main=main, nan=nan, cut=cut, bom=bom, also=dict(also),
                mistyped=mistyped, midline=midline, absurd=absurd, typos=list(typos), answers=answers,
                outputs_named=outputs_named, kept=list(kept))


def table(src):
    ex = os.path.join(src, "examples")
    scl = os.path.join(src, "tools/scalora/fuzz/seeds_control_file_fuzz/full.scl")
    col = os.path.join(src, "tools/scalora/tests/data/p21c_code4.col")
    stack = os.path.join(src, "stacking/program/tests/data/sadp_random.lamr")
    mcif = os.path.join(src, "tools/brevlin/tests/data/afm_cubic.mcif")
    numor = os.path.join(src, "tools/fetchel/tests/data/125001")
    fou = [(f"{ex}/fourier/abc.inp", "abc.inp"), (f"{ex}/fourier/acentric.fou", "acentric.fou")]
    pbso4 = [(f"{ex}/pbso4/pbso4.pcr", "pbso4.pcr"), (f"{ex}/pbso4/PBSO4.XRA", "PBSO4.XRA")]
    lamno3 = f"{ex}/irreps/lamno3.smb"
    return [
        job("fourier", ["abc"], fou, "abc.inp", ("atom Fe1 0.12", "atom Fe1 NaN"), "atom O1",
            mistyped=("cell 5.1 6.2", "cell 5.1 6.2x"), midline="cell 5.1 6", absurd=("f000 192", "f000 1e308"),
            typos=[("cell 5.1 6.2", "cell 5,1 6.2"), ("cell 5.1 6.2", "cell 0x5 6.2")]),
        job("fourier", ["abc"], fou, "acentric.fou", ("59.48690", "NaN"), "   2   1   1",
            mistyped=("59.48690", "59.4869O"), midline="   2   1   1     2"),
        job("kovalent", ["rutile_li"], [(f"{ex}/bondval/rutile_li.tsl", "rutile_li.tsl")], "rutile_li.tsl",
            ("0.30478  0.30478", "NaN  0.30478"), "Atom  O1     O-2",
            mistyped=("0.30478  0.30478", "0.3O478  0.30478"), midline="Atom  O1     O-2      0.30",
            absurd=("DMAX 3.2 2.5", "DMAX 1e9 2.5"),
            typos=[("0.4  0.125", "0.4  -0.125"), ("0.30478  0.30478", "0,30478  0.30478"),
                   ("0.30478  0.30478", "0x1  0.30478"), ("Atom  O1     O-2", "Ato  O1     O-2")]),
        job("kovalent", ["pbso4"], [(f"{ex}/pbso4/PbSO4-Wyckoff.cif", "pbso4.cif")], "pbso4.cif",
            ("0.18820", "NaN"), "O1     O ", also={"missing": "the message names the code's two files, as in the row above"},
            kept=["TSL_file.tsl"]),
        job("modalist", ["lamno3"], [(lamno3, "lamno3.smb")], "lamno3.smb",
            ("Mn 0.0 0.0 0.5", "Mn NaN 0.0 0.5"), "KVEC 0.0",
            typos=[("Mn 0.0 0.0 0.5", "Mn 0.0 0.O 0.5"), ("BASIR AXI", "BASIR AXL"),
                   ("Mn 0.0 0.0 0.5", "Mn 1e308 0.0 0.5"), ("Mn 0.0 0.0 0.5", "Mn 0.0 0.0 0,5"),
                   ("Mn 0.0 0.0 0.5", "Mn 0x0 0.0 0.5"), ("BASIR AXI", "BASI AXI"), ("ATOM Mn1", "ATO Mn1")],
            kept=["lamno3.cv"]),
        job("modalist", ["lamno3"], [(lamno3, "lamno3.smb")], "lamno3.smb", None, "SPGR P n m a",
            also={"missing": "the row above", "empty": "the row above", "folder": "the row above",
                  "devzero": "the row above", "nan": "the row above", "bom": "the row above"}),
        job("halvex", ["PbSO4-Wyckoff.cif"], [(f"{ex}/pbso4/PbSO4-Wyckoff.cif", "PbSO4-Wyckoff.cif")],
            "PbSO4-Wyckoff.cif", ("0.18820", "NaN"), "O1     O ",
            typos=[("0.18820", "1e9"), ("1.000      Uiso", "-1.000      Uiso"), ("0.18820", "0,18820"),
                   ("0.18820", "0x1")]),
        job("brevlin", ["afm_cubic.mcif"], [(mcif, "afm_cubic.mcif")], "afm_cubic.mcif", ("128.410", "NaN"),
            "O1 O2-", typos=[("_cell_length_a  4.0", "_cell_length_a  -4.0"),
                             ("_cell_length_a  4.0", "_cell_length_a  99999999999"),
                             ("Mn1 0.000 0.000 3.000", "Mn1 0.000 0.000 1e308"),
                             ("_cell_length_a  4.0", "_cell_length_a  4,0"), ("_cell_length_a  4.0", "_cell_length_a  0x4")]),
        job("scalora", ["full"], [(scl, "full.scl"), (col, "p21c_code4.col")], "full.scl", ("cell 5.1", "cell NaN"),
            "INPUT", typos=[("cell 5.1", "cell 0"), ("cell 5.1", "cell -5.1"), ("WAVE 1.0", "WAVE 1e60"),
                            ("WAVE 1.0", "WAVE 1,5406"), ("WAVE 1.0", "WAVE 0x1"), ("cell 5.1", "cel 5.1"),
                            ("WARN 0.1", "WARNX 0.1")], kept=["job4.int", "job4.rej"]),
        job("scalora", ["full"], [(scl, "full.scl"), (col, "p21c_code4.col")], "p21c_code4.col",
            ("    188.18", "       NaN"), "    50   1  -2  -4    188.1",
            typos=[("   1147.89     34.93    0.00   10.00   20.00   30.00", "   1147.89"),
                   ("    50   1  -2  -4", "    50 999  -2  -4")]),
        job("pirblock", [], [], None, None, None, answers="62\n0 0 0\n1\n"),
        job("nereval", [], [], None, None, None, answers="1\n1\n62\n\n0\n"),
        job("quorrel", [], [], None, None, None, answers="1\n1\nP n m a\n\n\n0\n0\n\n"),
        job("quorrel", [], [], None, None, None, answers="1\n2\nP n m a\nF\n0\n0\n\n", kept=["symoper.dat"]),
        job("lamellor", ["sadp_random.lamr"], [(stack, "sadp_random.lamr")], "sadp_random.lamr",
            ("WAVELENGTH 1.5406", "WAVELENGTH NaN"), "LAYER 1",
            mistyped=("WAVELENGTH 1.5406", "WAVELENGTH 1.54O6"), midline="CELL 3 3 5",
            absurd=("LWIDTH 300 400", "LWIDTH 1e-30 400"),
            typos=[("WAVELENGTH 1.5406", "WAVELENGTH 1,5406"), ("WAVELENGTH 1.5406", "WAVELENGTH 0x1"),
                   ("WAVELENGTH 1.5406", "WAVELENGHT 1.5406"), ("ATOM Si 1 0 0 0 0.5 1", "ATOM Si 1 0 0 0 0,5 1")],
            outputs_named=("CALCULATION\n", "CALCULATION\nREPLACE_FILES\n"), kept=["sadp_random.sadp"]),
        job("fetchel", ["-ins", "rl3", "-dir", "root", "-num", "125001", "125001", "-cod", "t"],
            [(numor, "root/125001")], "root/125001", None, "SSSS",
            bom=False, also={"nan": "a numor is written by the instrument, not by hand",
                             "bom": "a numor is written by the instrument, not by hand"}),
        job("fetchel", ["-fil", "runs"], [(numor, "root/125001"), (None, "runs")], "runs",
            ("125001 125001", "125001 NaN"), "-dir ro"),
        job("crvk", ["pbso4"], pbso4, "pbso4.pcr", (" 1.540500", "      NaN"), "!Ipr Ppl"),
    ]


def digest(folder):
    """The content of every regular file under folder (what a stopped run must leave as it was)."""
    out = {}
    for root, _, names in os.walk(folder):
        for n in names:
            p = os.path.join(root, n)
            if os.path.isfile(p) and not os.path.islink(p):
                with open(p, "rb") as f:
                    out[os.path.relpath(p, folder)] = hashlib.sha256(f.read()).hexdigest()
    return out


LIMITED = True


def limit():
    if LIMITED:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def set_up(row, work, outputs=False):
    """The row's files in a fresh folder; outputs: as the output cases want them (outputs_named applied)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for s, d in row["files"]:
        os.makedirs(os.path.dirname(os.path.join(work, d)), exist_ok=True)
        if s is None:  # a file written here: fetchel's instruction file
            with open(os.path.join(work, d), "w") as f:
                f.write("-ins rl3 -dir root -num 125001 125001 -cod t\n")
        else:
            shutil.copyfile(s, os.path.join(work, d))
    if outputs and row["outputs_named"]:
        main = os.path.join(work, row["main"])
        with open(main) as f:
            text = f.read()
        assert row["outputs_named"][0] in text, row["outputs_named"]
        with open(main, "w") as f:
            f.write(text.replace(*row["outputs_named"], 1))


def start(exe, row, work, env, answers=None):
    """The program in work on its arguments; answers (bytes) as its standard input, else none."""
    if answers is None and row["answers"] is not None:
        answers = row["answers"].encode()
    try:
        return subprocess.run([exe] + row["args"], cwd=work, env=env, input=answers,
                              stdin=None if answers is not None else subprocess.DEVNULL, capture_output=True,
                              timeout=TIME_LIMIT, preexec_fn=limit)
    except subprocess.TimeoutExpired:
        return None


def good_run(exe, row, work, env):
    """The files a good run makes in its folder (names), their digests and its terminal; None when the
    example itself does not end with status 0."""
    set_up(row, work, outputs=True)
    before = set(os.listdir(work))
    p = start(exe, row, work, env)
    if p is None or p.returncode != 0:
        return None
    made = sorted(n for n in os.listdir(work) if n not in before and os.path.isfile(os.path.join(work, n)))
    return dict(outputs=made, digest=digest(work), said=p.stdout)


def full_device(top):
    """A character device of the test's own that takes no byte (as a full disk), or None when this user
    may not make one."""
    path = os.path.join(top, "full_device")
    if not os.path.exists(path):
        try:
            os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, 7))
        except OSError:
            return None
    return path


def run_output_case(exe, row, case, work, env, good, top):
    """The outputs made unwritable: (faults, reason to skip)."""
    outputs = good["outputs"]
    if not outputs:
        return [], "the example writes no file in its folder"
    set_up(row, work, outputs=True)
    device = None
    how = case
    if case == "full":
        device = full_device(top)
        if device is None:
            return [], "this user may not make a device node (mknod)"
        for o in outputs:
            os.symlink(device, os.path.join(work, o))
    elif os.geteuid() != 0:
        os.chmod(work, 0o555)
    else:  # root writes into a read-only folder: the outputs' names taken by folders instead
        how = "outputs taken by folders"
        for o in outputs:
            os.mkdir(os.path.join(work, o))
    before = digest(work)
    p = start(exe, row, work, env)
    os.chmod(work, 0o755)
    if p is None:
        return [f"no end within {TIME_LIMIT} s ({how})"], None
    said = (p.stdout + p.stderr).decode("latin-1")
    faults = []
    if p.returncode < 0:
        faults.append(f"killed by signal {-p.returncode}")
    elif p.returncode != 1:
        faults.append(f"exit status {p.returncode}, not 1 ({how})")
    if not any(o in said for o in outputs):
        faults.append("the terminal names none of " + ", ".join(outputs))
    changed = [k for k, v in before.items() if digest(work).get(k) != v]
    if changed:
        faults.append("input changed: " + ", ".join(sorted(changed)))
    if device is not None and not stat.S_ISCHR(os.stat(device).st_mode):
        faults.append("the device was replaced by a file")
    if faults:
        tail = "\n".join(said.strip().splitlines()[-6:])
        faults.append("terminal, last lines:\n      " + tail.replace("\n", "\n      "))
    return faults, None


def no_bytes():
    """The limits of a run, and a file-size limit of 0 whose signal is ignored: every write into a file
    fails (EFBIG) while pipes and the terminal still take the messages."""
    limit()
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.RLIM_INFINITY))


def run_older_case(exe, row, work, env, good):
    """A run that can write no byte over the files of a good run: its kept files stay as they were."""
    kept = row["kept"]
    missing = [k for k in kept if k not in good["outputs"]]
    if missing:
        return ["the good run makes none of " + ", ".join(missing)]
    set_up(row, work, outputs=True)
    if start(exe, row, work, env) is None:
        return [f"no end within {TIME_LIMIT} s (the good run)"]
    before, names = digest(work), sorted(os.listdir(work))
    try:
        p = subprocess.run([exe] + row["args"], cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=TIME_LIMIT, preexec_fn=no_bytes)
    except subprocess.TimeoutExpired:
        return [f"no end within {TIME_LIMIT} s (no byte written)"]
    said = (p.stdout + p.stderr).decode("latin-1")
    faults = []
    if p.returncode != 1:
        faults.append(f"exit status {p.returncode}, not 1 (no byte written)")
    if not any(o in said for o in good["outputs"]):
        faults.append("the terminal names none of " + ", ".join(good["outputs"]))
    after = digest(work)
    faults += [f"{k} is not the good run's any more" for k in kept if after.get(k) != before.get(k)]
    if sorted(os.listdir(work)) != names:
        faults.append("files left beside the outputs: " + ", ".join(sorted(set(os.listdir(work)) - set(names))))
    if faults:
        tail = "\n".join(said.strip().splitlines()[-6:])
        faults.append("terminal, last lines:\n      " + tail.replace("\n", "\n      "))
    return faults


def run_answers_case(exe, row, case, work, env, good):
    """The answers with CR line ends or behind a byte-order mark: the same result files as the plain ones."""
    text = row["answers"].encode()
    answers = text.replace(b"\n", b"\r") if case == "answers_cr" else b"\xef\xbb\xbf" + text
    set_up(row, work)
    p = start(exe, row, work, env, answers)
    if p is None:
        return [f"no end within {TIME_LIMIT} s"]
    faults = []
    if p.returncode != 0:
        faults.append(f"exit status {p.returncode}, not 0")
    after = digest(work)
    for o in good["outputs"]:
        if after.get(o) != good["digest"].get(o) and not o.endswith(".log"):  # a log holds the date
            faults.append(f"{o} differs from the one the plain answers give")
    if p.stdout != good["said"]:
        faults.append("the terminal differs from the one the plain answers give")
    if faults:
        tail = "\n".join((p.stdout + p.stderr).decode("latin-1").strip().splitlines()[-6:])
        faults.append("terminal, last lines:\n      " + tail.replace("\n", "\n      "))
    return faults


def run_case(exe, row, case, work, env):
    """Sets up the folder, runs the program, returns a list of faults (empty when the case holds)."""
    set_up(row, work)
    main = os.path.join(work, row["main"])
    with open(main, "rb") as f:
        text = f.read()
    if case == "missing":
        os.remove(main)
    elif case == "empty":
        open(main, "wb").close()
    elif case == "folder":
        os.remove(main)
        os.mkdir(main)
    elif case == "devzero":
        os.remove(main)
        os.symlink("/dev/zero", main)
    elif case == "truncated":
        at = text.find(row["cut"].encode())
        assert at > 0, (row["main"], row["cut"])
        with open(main, "wb") as f:
            f.write(text[: at + len(row["cut"])])
    elif case in ("nan", "mistyped", "absurd") or case.startswith("typo"):
        old, new = (s.encode() for s in (row[case] if not case.startswith("typo") else row["typos"][int(case[4:]) - 1]))
        assert old in text, (row["main"], old)
        with open(main, "wb") as f:
            f.write(text.replace(old, new, 1))
    elif case == "midline":
        at = text.find(row["midline"].encode())
        assert at >= 0 and text[at + len(row["midline"]):][:1] not in (b"\n", b""), (row["main"], row["midline"])
        with open(main, "wb") as f:
            f.write(text[: at + len(row["midline"])])
    elif case == "bom":
        with open(main, "wb") as f:
            f.write(b"\xef\xbb\xbf" + text)
    elif case == "cr":
        with open(main, "wb") as f:
            f.write(text.replace(b"\r\n", b"\n").replace(b"\n", b"\r"))
    before = digest(work)
    p = start(exe, row, work, env)
    if p is None:
        return [f"no end within {TIME_LIMIT} s"]
    said = (p.stdout + p.stderr).decode("latin-1")
    faults = []
    want = 0 if case in ("bom", "cr") else 1
    if p.returncode < 0:
        faults.append(f"killed by signal {-p.returncode}")
    elif p.returncode != want:
        faults.append(f"exit status {p.returncode}, not {want}")
    if "terminate called" in said or "std::" in said:
        faults.append("an exception reached the terminal")
    name = os.path.basename(row["main"])
    if case in ("missing", "folder", "devzero") and name not in said:
        faults.append(f"the terminal does not name {name}")
    if want == 1 and not said.strip():
        faults.append("nothing on the terminal")
    after = digest(work)
    changed = [k for k, v in before.items() if after.get(k) != v]
    if want == 1 and changed:
        faults.append("input changed: " + ", ".join(sorted(changed)))
    if faults:
        tail = "\n".join(said.strip().splitlines()[-6:])
        faults.append("terminal, last lines:\n      " + tail.replace("\n", "\n      "))
    return faults


def main(argv):
    global LIMITED
    src, corvalin = argv[1], argv[2]
    only = None
    programs = {}
    rest = argv[3:]
    while rest:
        a = rest.pop(0)
        if a == "-k":
            only = rest.pop(0)
        elif a == "--sanitized":
            LIMITED = False
        elif a:
            name, path = a.split("=", 1)
            programs[name] = path
    env = dict(os.environ, CORVALIN=corvalin, HOME=tempfile.gettempdir())
    if not LIMITED:
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    input_cases = ["missing", "empty", "folder", "devzero", "truncated", "midline", "nan", "mistyped", "absurd", "bom",
                   "cr"]
    failures = 0
    ran = 0
    with tempfile.TemporaryDirectory(prefix="hostile_inputs_") as top:
        work = os.path.join(top, "w")
        rows = table(src)
        for number, row in enumerate(rows):
            exe = programs.get(row["program"])
            if exe is None:
                continue
            # The sanitizer builds make no data base of irreducible representations (its generator is slow
            # there): pirblock has nothing to read, so its rows wait for the normal build.
            if row["program"] == "pirblock" and not os.path.isfile(os.path.join(corvalin, "PIR_data.txt")):
                print("skip pirblock: no PIR_data.txt in " + corvalin)
                continue
            cases = [] if row["main"] is None else input_cases + [f"typo{i + 1}" for i in range(len(row["typos"]))]
            # The outputs once per program (its first row), the answers of the dialogue programs.
            if all(r["program"] != row["program"] for r in rows[:number]):
                cases += ["full", "readonly"]
            if row["answers"] is not None:
                cases += ["answers_cr", "answers_bom"]
            if row["kept"]:
                cases += ["older"]
            good = None
            for case in cases:
                label = f"{row['program']} {row['main'] or 'answers'} {case}"
                if case.startswith("typo"):
                    label += " (" + row["typos"][int(case[4:]) - 1][1] + ")"
                if only and only not in label:
                    continue
                # CR line ends are the byte-order mark's case: an editor's form of the same text.
                if case in row["also"] or (case == "cr" and "bom" in row["also"]):
                    print(f"skip {label}: {row['also'][case if case in row['also'] else 'bom']}")
                    continue
                if case in ("bom", "cr") and not row["bom"]:
                    continue
                if case in ("mistyped", "midline", "absurd") and not row[case]:
                    continue
                skip = None
                if case in ("full", "readonly", "older") or case.startswith("answers"):
                    good = good or good_run(exe, row, work, env)
                    if good is None:
                        faults = ["the example itself does not end with status 0"]
                    elif case == "older":
                        faults = run_older_case(exe, row, work, env, good)
                    elif case.startswith("answers"):
                        faults = run_answers_case(exe, row, case, work, env, good)
                    else:
                        faults, skip = run_output_case(exe, row, case, work, env, good, top)
                else:
                    faults = run_case(exe, row, case, work, env)
                if skip:
                    print(f"skip {label}: {skip}")
                    continue
                ran += 1
                if faults:
                    failures += 1
                    print(f"FAIL {label}:\n    " + "\n    ".join(faults))
                else:
                    print(f"ok   {label}")
        # The programs that ask for their job at a prompt, with /dev/zero in place of the keyboard: a stream
        # without line ends is no answer, so each ends as with no input at all, in about the memory of that
        # run (an answer line growing without end hangs, or under the limit fills it before it fails).
        for name in ("crvk", "fourier", "kovalent", "modalist", "scalora", "lamellor", "quorrel", "nereval"):
            exe = programs.get(name)
            if exe is None or (only and only not in f"{name} keyboard devzero"):
                continue
            ends, peaks = [], []
            for keyboard in ("/dev/null", "/dev/zero"):
                shutil.rmtree(work, ignore_errors=True)
                os.makedirs(work)
                with open(keyboard, "rb") as k, open(os.path.join(top, "said"), "w+b") as said:
                    p = subprocess.Popen([exe], cwd=work, env=env, stdin=k, stdout=said, stderr=subprocess.STDOUT,
                                         preexec_fn=limit)
                    # waited for with its own resource use (the peak of its memory)
                    deadline, use = time.monotonic() + TIME_LIMIT, None
                    while True:
                        pid, status, ru = os.wait4(p.pid, os.WNOHANG)
                        if pid == p.pid:
                            p.returncode, use = os.waitstatus_to_exitcode(status), ru
                            break
                        if time.monotonic() > deadline:
                            p.kill()
                            os.wait4(p.pid, 0)
                            p.returncode = -9
                            break
                        time.sleep(0.02)
                    said.seek(0)
                    words = said.read().decode("latin-1").strip().splitlines()
                    if use is None:
                        ends.append(f"no end within {TIME_LIMIT} s")
                    else:
                        ends.append(f"status {p.returncode}, last line {words[-1].strip() if words else ''!r}")
                    peaks.append(use.ru_maxrss if use else 0)
            ran += 1
            faults = []
            if ends[0] != ends[1]:
                faults.append(f"{ends[1]}, where no input at all gives {ends[0]}")
            if peaks[1] > peaks[0] + (64 << 10):  # kB: an answer is at most 64 KiB
                faults.append(f"a peak of {peaks[1] >> 10} MB, where no input at all takes {peaks[0] >> 10} MB")
            if faults:
                failures += 1
                print(f"FAIL {name} keyboard devzero:\n    " + "\n    ".join(faults))
            else:
                print(f"ok   {name} keyboard devzero")
    print(f"{ran} cases, {failures} failed")
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
