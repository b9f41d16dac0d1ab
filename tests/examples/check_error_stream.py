#!/usr/bin/python3
"""The stop of each console program on standard error, with exit status 1 (and in its listing).

    check_error_stream.py FOURIER KOVALENT SCALORA HALVEX

Each case runs a program in an empty folder on input that stops it, standard output and standard error
apart: the message must be on standard error, the status 1, and the listing, where the program writes
one, must hold the message too.
"""
import os, subprocess, sys, tempfile

fourier, kovalent, scalora, halvex = (os.path.abspath(a) for a in sys.argv[1:5])
RUTILE = "Cell  4.5937 4.5937 2.9587 90 90 90\nSpgr  P 42/m n m\n" \
         "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.30478 0.30478 0 0.6 0.25 -2\n"
CASES = [
    # program, arguments, files, the message, the listing that holds it too (None: no listing)
    (fourier, ["bad"], {"bad.inp": "nonsense\n"}, "Unknown command name: nons", "bad.fout"),
    (fourier, ["patt"], {"patt.inp": "cell 5 5 5 90 90 90\nspgr P 1\nfour patt\nend\n"},
     "Patterson type wrong: write patt fosq (F_obs squared) or patt fcsq (F_calc squared)", "patt.fout"),
    (kovalent, ["missing"], {}, " File: missing.tsl (or .cif) doesn't exist!", None),
    (kovalent, ["grid"], {"grid.tsl": RUTILE + "BVEL 0 8 8 Li+1 4.0 0.5\n"},
     " => Map grid too large or invalid: BVEL 0 8 8 Li+1 4.0 0.5", "grid.bvs"),
    (scalora, ["missing"], {}, " => (1)File: missing.scl not found!", None),
    (scalora, ["run"], {"run.scl": "title\nINPUT none.hkl\nOUTPUT run\nSPGR P 1\nCELL 5 5 5 90 90 90\nWAVE 1.0\n"
                                   "HKL_T 0\nBOGUS 1\n"}, "Unknown keyword \"BOGUS\" in line 8 of file run.scl", None),
    (halvex, ["nosuch.cif"], {}, " => ERROR: no structure file was read: nosuch.pcr is not written", None),
]
failures = 0
for program, args, files, message, listing in CASES:
    work = tempfile.mkdtemp(prefix="error_stream")
    for name, text in files.items():
        open(os.path.join(work, name), "w").write(text)
    r = subprocess.run([program] + args, cwd=work, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    bad = []
    if r.returncode != 1:
        bad.append("status %d" % r.returncode)
    if message not in r.stderr:
        bad.append("not on standard error (%r)" % r.stderr[-200:])
    if listing and message not in open(os.path.join(work, listing), errors="replace").read():
        bad.append("not in %s" % listing)
    print("%-9s %-12s %s%s" % (os.path.basename(program), " ".join(args), message.strip(), ": WRONG" if bad else ""))
    for b in bad:
        print("   ", b)
    failures += bool(bad)
sys.exit(1 if failures else 0)
