#!/usr/bin/python3
"""Every console program of the suite on damaged forms of its example input.

For each program and input file of the table: the file missing, empty, a folder, /dev/zero (under a
memory limit), the example cut in the middle, a NaN in place of one of its numbers and the example
behind a UTF-8 byte-order mark; for some programs also a number mistyped, the example cut inside a line and
a size past the program's limits. A damaged input must end the program with status 1 and its message
on the terminal (naming the file where the case makes it a file matter), never a signal; the
byte-order mark changes nothing (status 0); no input file is ever changed by a run that stopped.

Usage: hostile_inputs.py SOURCE_DIR CORVALIN_DIR name=program ... [-k substring] [--sanitized]
(--sanitized: programs built with AddressSanitizer, which needs its address space: no memory limit, and
no leak report, since what is checked here is the status)
"""
import hashlib
import os
import resource
import shutil
import subprocess
import sys
import tempfile

MEMORY_LIMIT = 2 << 30  # bytes of address space; a reader that grows a buffer from /dev/zero hits it
TIME_LIMIT = 30         # seconds for one run


def job(program, args, files, main, nan, cut, bom=True, also=(), mistyped=None, midline=None, absurd=None):
    """One row: the program, its arguments, the files copied (source, name), the input made hostile,
    the text replaced by NaN (old, new), the text after which the example is cut, whether a leading
    byte-order mark must leave the job as it is, the cases left out with the reason; where given, a
    number mistyped (old, new), the text inside a line after which the example is cut, and a size past
    the program's limits (old, new)."""
    return dict(program=program, args=args, files=files, main=main, nan=nan, cut=cut, bom=bom, also=dict(also),
                mistyped=mistyped, midline=midline, absurd=absurd)


def table(src):
    ex = os.path.join(src, "examples")
    scl = os.path.join(src, "tools/scalora/fuzz/seeds_control_file_fuzz/full.scl")
    col = os.path.join(src, "tools/scalora/tests/data/p21c_code4.col")
    stack = os.path.join(src, "stacking/program/tests/data/sadp_random.lamr")
    mcif = os.path.join(src, "tools/brevlin/tests/data/afm_cubic.mcif")
    numor = os.path.join(src, "tools/fetchel/tests/data/125001")
    fou = [(f"{ex}/fourier/abc.inp", "abc.inp"), (f"{ex}/fourier/acentric.fou", "acentric.fou")]
    pbso4 = [(f"{ex}/pbso4/pbso4.pcr", "pbso4.pcr"), (f"{ex}/pbso4/PBSO4.XRA", "PBSO4.XRA")]
    return [
        job("fourier", ["abc"], fou, "abc.inp", ("atom Fe1 0.12", "atom Fe1 NaN"), "atom O1",
            mistyped=("cell 5.1 6.2", "cell 5.1 6.2x"), midline="cell 5.1 6", absurd=("f000 192", "f000 1e308")),
        job("fourier", ["abc"], fou, "acentric.fou", ("59.48690", "NaN"), "   2   1   1",
            mistyped=("59.48690", "59.4869O"), midline="   2   1   1     2"),
        job("kovalent", ["rutile_li"], [(f"{ex}/bondval/rutile_li.tsl", "rutile_li.tsl")], "rutile_li.tsl",
            ("0.30478  0.30478", "NaN  0.30478"), "Atom  O1     O-2",
            mistyped=("0.30478  0.30478", "0.3O478  0.30478"), midline="Atom  O1     O-2      0.30",
            absurd=("DMAX 3.2 2.5", "DMAX 1e9 2.5")),
        job("kovalent", ["pbso4"], [(f"{ex}/pbso4/PbSO4-Wyckoff.cif", "pbso4.cif")], "pbso4.cif",
            ("0.18820", "NaN"), "O1     O ", also={"missing": "the message names the code's two files, as in the row above"}),
        job("modalist", ["lamno3"], [(f"{ex}/irreps/lamno3.smb", "lamno3.smb")], "lamno3.smb",
            ("Mn 0.0 0.0 0.5", "Mn NaN 0.0 0.5"), "KVEC 0.0"),
        job("halvex", ["PbSO4-Wyckoff.cif"], [(f"{ex}/pbso4/PbSO4-Wyckoff.cif", "PbSO4-Wyckoff.cif")],
            "PbSO4-Wyckoff.cif", ("0.18820", "NaN"), "O1     O "),
        job("brevlin", ["afm_cubic.mcif"], [(mcif, "afm_cubic.mcif")], "afm_cubic.mcif", ("128.410", "NaN"),
            "O1 O2-"),
        job("scalora", ["full"], [(scl, "full.scl"), (col, "p21c_code4.col")], "full.scl", ("cell 5.1", "cell NaN"),
            "INPUT"),
        job("scalora", ["full"], [(scl, "full.scl"), (col, "p21c_code4.col")], "p21c_code4.col",
            ("    188.18", "       NaN"), "    50   1  -2  -4    188.1"),
        job("lamellor", ["sadp_random.lamr"], [(stack, "sadp_random.lamr")], "sadp_random.lamr",
            ("WAVELENGTH 1.5406", "WAVELENGTH NaN"), "LAYER 1",
            mistyped=("WAVELENGTH 1.5406", "WAVELENGTH 1.54O6"), midline="CELL 3 3 5",
            absurd=("LWIDTH 300 400", "LWIDTH 1e-30 400")),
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


def run_case(exe, row, case, work, env):
    """Sets up the folder, runs the program, returns a list of faults (empty when the case holds)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for s, d in row["files"]:
        os.makedirs(os.path.dirname(os.path.join(work, d)), exist_ok=True)
        if s is None:  # a file written here: fetchel's instruction file
            with open(os.path.join(work, d), "w") as f:
                f.write("-ins rl3 -dir root -num 125001 125001 -cod t\n")
        else:
            shutil.copyfile(s, os.path.join(work, d))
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
    elif case in ("nan", "mistyped", "absurd"):
        old, new = (s.encode() for s in row[case])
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
    before = digest(work)
    try:
        p = subprocess.run([exe] + row["args"], cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=TIME_LIMIT, preexec_fn=limit)
    except subprocess.TimeoutExpired:
        return [f"no end within {TIME_LIMIT} s"]
    said = (p.stdout + p.stderr).decode("latin-1")
    faults = []
    want = 0 if case == "bom" else 1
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
    cases = ["missing", "empty", "folder", "devzero", "truncated", "midline", "nan", "mistyped", "absurd", "bom"]
    failures = 0
    ran = 0
    with tempfile.TemporaryDirectory(prefix="hostile_inputs_") as top:
        for row in table(src):
            exe = programs.get(row["program"])
            if exe is None:
                continue
            for case in cases:
                label = f"{row['program']} {row['main']} {case}"
                if only and only not in label:
                    continue
                if case in row["also"]:
                    print(f"skip {label}: {row['also'][case]}")
                    continue
                if case == "bom" and not row["bom"]:
                    continue
                if case in ("mistyped", "midline", "absurd") and not row[case]:
                    continue
                ran += 1
                faults = run_case(exe, row, case, os.path.join(top, "w"), env)
                if faults:
                    failures += 1
                    print(f"FAIL {label}:\n    " + "\n    ".join(faults))
                else:
                    print(f"ok   {label}")
    print(f"{ran} cases, {failures} failed")
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
