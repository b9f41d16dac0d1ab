#!/usr/bin/python3
"""Add counting noise to a simulated integrated-intensity file (.int) so that a refinement can start
from it: each F^2 gets sigma = sqrt(a^2 F^2 + b^2) and a normal deviate of that size, with numpy's
generator seeded for a repeatable file.

    noisy_int.py in.int out.int [--rel 0.02] [--abs 1.0] [--seed 7]
"""
import argparse

import numpy as np


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("src")
    ap.add_argument("dst")
    ap.add_argument("--rel", type=float, default=0.02)
    ap.add_argument("--abs", type=float, default=1.0)
    ap.add_argument("--seed", type=int, default=7)
    a = ap.parse_args()
    rng = np.random.default_rng(a.seed)
    lines = open(a.src).read().splitlines()
    out = lines[:2]
    data = False
    for line in lines[2:]:
        if line.startswith("!  h"):
            data = True
            out.append(line)
            continue
        if not data or line.startswith("!") or not line.strip():
            out.append(line)
            continue
        # (3i4,2f13.4,i3,4f8.4): h k l F2 sigma cod y q
        h, k, l = line[0:4], line[4:8], line[8:12]
        f2 = float(line[12:25])
        sig = float(np.sqrt((a.rel * f2) ** 2 + a.abs ** 2))
        obs = f2 + rng.normal(0.0, sig)
        out.append(f"{h}{k}{l}{obs:13.4f}{sig:13.4f}{line[38:]}")
    open(a.dst, "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
