#!/usr/bin/env python3
"""cctbx peer of Absencer's powder merit: for each Hall symbol of the list (one a line) the number of
distinct sin(theta)/lambda positions of its allowed reflections from 0.01 to s_max (Friedel pairs merged;
positions closer than 0.0001 count once), in the cell given.
Run: absencer_positions_peer.py "a b c alpha beta gamma" s_max list.txt out.txt
"""
import sys

from cctbx import crystal, miller, sgtbx

cell = tuple(float(v) for v in sys.argv[1].split())
smax = float(sys.argv[2])
with open(sys.argv[4], "w") as out:
    for line in open(sys.argv[3]):
        hall = line.strip()
        cs = crystal.symmetry(unit_cell=cell, space_group_info=sgtbx.space_group_info(group=sgtbx.space_group(hall)))
        ms = miller.build_set(cs, anomalous_flag=False, d_min=1.0 / (2.0 * smax) * 0.999)
        s = sorted(0.5 / d for d in ms.d_spacings().data() if 0.01 <= 0.5 / d <= smax)
        count = 1 + sum(1 for a, b in zip(s, s[1:]) if b - a >= 0.0001)
        out.write("%d\n" % count)
