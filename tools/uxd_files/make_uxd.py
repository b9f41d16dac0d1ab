#!/usr/bin/python3
"""Writes small UXD pattern files for the reader's tests and converts each with xylib's xyconv
(Debian libxy-bin), whose two-column output is committed beside them as the independent reading.

    /usr/bin/python3 tools/uxd_files/make_uxd.py refine/data/tests/data/uxd
"""
import math
import os
import subprocess
import sys


def counts(n, seed):
    return [int(200 + 3000 * math.exp(-((i - n / 2) / (n / 12)) ** 2) + (seed * i) % 17) for i in range(n)]


def write(path, head, lines):
    with open(path, "w", newline="\r\n") as f:
        f.write("\n".join(head + lines) + "\n")


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    head = ["; Synthetic scan, sample at TSAMP 295.0", "_FILEVERSION=1", "_SAMPLE='synthetic'", ""]
    # Counts, blank separated, eight a line, with a 2THETA line for the start.
    y = counts(203, 3)
    lines = [" ".join(f"{v:7d}" for v in y[i:i + 8]) for i in range(0, len(y), 8)]
    write(f"{out}/counts.uxd",
          head + ["; (Data for Range number 1)", "_DRIVE=COUPLED", "_STEPTIME=2.0", "_STEPSIZE=0.020000",
                  "_STEPMODE=C", "_START=12.500000", "_STEPCOUNT=203", "_COUNTS"], lines)
    # 2-theta and counts separated by a tab.
    y = counts(151, 5)
    lines = [f"{20.0 + 0.05 * i:.4f}\t{v}" for i, v in enumerate(y)]
    write(f"{out}/tab.uxd",
          head + ["_DRIVE=COUPLED", "_STEPTIME=1.0", "_STEPSIZE=0.05", "_START=20.0", "_STEPCOUNT=151", "_2THETACOUNTS"], lines)
    for name in ("counts", "tab"):
        subprocess.run(["xyconv", "-t", "uxd", f"{out}/{name}.uxd", f"{out}/{name}.xy"], check=True)
    print("written", out)


if __name__ == "__main__":
    main()
