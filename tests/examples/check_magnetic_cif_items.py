#!/usr/bin/python3
"""The magnetic group items of crvk's magnetic CIF, from the control file to brevlin and back.

    check_magnetic_cif_items.py CRVK BREVLIN ROOT

examples/magnetic/nucmag.pcr as shipped (its group lines carry "<--" comments), only Rpa -1 and Pcr 1, and
the same job with the transformation written against its comment and a "Transform from Parent" line with
one of its own: crvk's nucmag1.mcif, read by gemmi, must hold each transformation exactly as the control
file gives it before the comment, and the control file brevlin makes of that mCIF must give them so again.
"""
import os, re, shutil, subprocess, sys, tempfile

import gemmi

crvk, brevlin, root = (os.path.abspath(a) for a in sys.argv[1:4])
failures = []
shipped = open(os.path.join(root, "examples", "magnetic", "nucmag.pcr")).read()
STANDARD = "Transform to standard: a,b,c;0,0,0     <--Basis transformation from current to standard"
PARENT = "Parent Space Group: P1  IT_number:    1    <--Non-magnetic Parent Group"
assert STANDARD in shipped and PARENT in shipped

CASES = [
    # name, control-file edits, the two transformations the mCIF must give
    ("shipped", [], ("", "a,b,c;0,0,0")),
    ("tight", [(STANDARD, "Transform to standard: a,b,c;1/4,0,0<--no blank before the comment"),
               (PARENT, PARENT + "\nTransform from Parent: a,b,c;0,0,0    <--from the parent's cell")],
     ("a,b,c;0,0,0", "a,b,c;1/4,0,0")),
]
ITEMS = ("_magnetic_space_group.transform_from_parent_Pp_abc", "_magnetic_space_group.transform_to_standard_Pp_abc")

for name, edits, want in CASES:
    work = tempfile.mkdtemp(prefix="mcif_items")
    text = shipped
    for old, new in edits:
        text = text.replace(old, new)
    # Rpa -1 (the CIF files), Pcr 1
    text = re.sub(r"(!Mat Pcr NLI Rpa Sym Sho\s*\n)\s*\S+\s+\S+\s+\S+\s+\S+", r"\1   0   1   0  -1", text)
    open(os.path.join(work, "nucmag.pcr"), "w").write(text)
    open(os.path.join(work, "nucmag.dat"), "w").write("10.0 1.0 1.0\n")
    r = subprocess.run([crvk, "nucmag"], cwd=work, capture_output=True, text=True)
    mcif = os.path.join(work, "nucmag1.mcif")
    if r.returncode != 0 or not os.path.exists(mcif):
        failures.append("%s: crvk status %d, no mCIF: %s" % (name, r.returncode, r.stdout[-300:]))
        continue
    block = gemmi.cif.read(mcif).find_block("nucmag")  # after its data_global
    got = tuple(gemmi.cif.as_string(block.find_value(k)) for k in ITEMS)
    print("%-8s mCIF transform_from_parent %r, transform_to_standard %r" % (name, got[0], got[1]))
    if got != want:
        failures.append("%s: mCIF gives %s, the control file %s" % (name, got, want))
    # brevlin's control file from that mCIF
    b = os.path.join(work, "b")
    os.mkdir(b)
    shutil.copy(mcif, b)
    r = subprocess.run([brevlin, "nucmag1.mcif"], cwd=b, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    made = open(os.path.join(b, "nucmag1.pcr")).read() if os.path.exists(os.path.join(b, "nucmag1.pcr")) else ""
    lines = tuple(re.findall(r"^%s:(.*)$" % k, made, re.M) for k in ("Transform from Parent", "Transform to standard"))
    print("%-8s brevlin: from parent %s, to standard %s" % (name, lines[0], lines[1]))
    for k, (found, value) in enumerate(zip(lines, want)):
        if [f.strip() for f in found] != [value]:
            failures.append("%s: brevlin's control file gives %s for %r" % (name, found, value))

for f in failures:
    print("FAIL " + f)
sys.exit(1 if failures else 0)
