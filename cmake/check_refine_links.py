#!/usr/bin/env python3
"""The link half of the engine's layering check, run by ctest: no layer's library refers to a symbol that
only a later layer defines. The include check cannot see a function declared by hand in a source file
of a lower folder and defined above it; the symbol tables can.

    check_refine_links.py --nm <nm> <library of the first layer> <next> ...

The libraries come in the order of building. An argument ending in ".nm" is read as the text that nm
prints for a library (the fixtures). Every reference against the order is printed with its object file;
the exit status is 1 when there is at least one.
"""
import subprocess
import sys


def symbols(nm, path):
    """(defined, undefined): the library's strong global definitions, and per object its references."""
    if path.endswith(".nm"):
        with open(path, encoding="utf-8") as f:
            text = f.read()
    else:
        text = subprocess.run([nm, "-C", "-g", path], check=True, capture_output=True, text=True).stdout
    defined, undefined, obj = set(), [], path
    for line in text.splitlines():
        if line.endswith(":"):
            obj = line[:-1]
            continue
        # Demangled names hold blanks: "U <name>" or "<address> <type> <name>".
        if line.lstrip().startswith("U "):
            undefined.append((line.lstrip()[2:], obj))
            continue
        parts = line.split(None, 2)
        if len(parts) == 3 and len(parts[1]) == 1 and parts[1] in "TDBRGS":
            # Weak definitions (inline functions, templates) live in every layer that uses them.
            defined.add(parts[2])
    return defined, undefined


def main(argv):
    if len(argv) < 3 or argv[0] != "--nm":
        print(__doc__, file=sys.stderr)
        return 2
    nm, libs = argv[1], argv[2:]
    tables = [symbols(nm, lib) for lib in libs]
    first_layer = {}
    for i, (defined, _) in enumerate(tables):
        for s in defined:
            first_layer.setdefault(s, i)
    bad = 0
    for i, (defined, undefined) in enumerate(tables):
        for s, obj in undefined:
            j = first_layer.get(s)
            if j is not None and j > i and s not in defined:
                print(f"{libs[i]} ({obj}) uses {s}, defined in {libs[j]}, built after it")
                bad += 1
    if bad:
        print(f"check_refine_links: {bad} reference(s) against the order of building")
        return 1
    print(f"check_refine_links: {len(libs)} libraries, every reference points down the order of building")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
