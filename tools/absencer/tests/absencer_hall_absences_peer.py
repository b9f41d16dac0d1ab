#!/usr/bin/env python3
"""cctbx's systematic absences for every row of the settings table, as Absencer tests the groups: each
row's Hall symbol (lib/symtab/src/settings_data.cpp) read by cctbx, every h, k, l from -6 to 6 but 0 0 0
judged with space_group.is_sys_absent, and the absent ones written as their count and a 64-bit FNV-1a hash
of their loop indices (h outermost, then k, then l; 0 0 0 skipped; each index as two bytes, low first).
Run: absencer_hall_absences_peer.py <settings_data.cpp> > tests/data/hall_absences.txt
"""
import re
import sys

from cctbx import sgtbx

# the C++ strings: a Hall symbol's double quote is written \"
rows = [(n, hm, hall.replace('\\"', '"'))
        for n, hm, hall in re.findall(r'\{(\d+), "((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"', open(sys.argv[1]).read())]
print("# row number count fnv1a64  (cctbx space_group.is_sys_absent, -6 <= h,k,l <= 6)")
for entry, (number, hm, hall) in enumerate(rows, start=1):
    g = sgtbx.space_group(hall.strip())
    assert g.type().number() == int(number), (entry, hall)
    h64, count, index = 1469598103934665603, 0, 0
    for h in range(-6, 7):
        for k in range(-6, 7):
            for l in range(-6, 7):
                if h == k == l == 0:
                    continue
                if g.is_sys_absent((h, k, l)):
                    count += 1
                    for b in (index & 0xFF, index >> 8):
                        h64 = ((h64 ^ b) * 1099511628211) % (1 << 64)
                index += 1
    print(entry, number, count, "%016x" % h64)
