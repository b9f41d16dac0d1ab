#!/usr/bin/python3
# Expected values of KovalentProgram.GroupNumberWithSettingBuildsThatSetting: zircon on "141 :2" (origin
# choice 2 of I 41/a m d), its sites expanded by cctbx's sgtbx, the distances within 2.5 A from Zr1 and
# Si1 by numpy over the neighbouring cells. Run with Debian's python3-cctbx.
import itertools
import numpy as np
from cctbx import sgtbx

cell = np.diag([6.607, 6.607, 5.982])
sites = {"Zr1": (0, 0.75, 0.125), "Si1": (0, 0.25, 0.375), "O1": (0, 0.0661, 0.1953)}
g = sgtbx.space_group_info("141:2").group()


def orbit(x):
    out = []
    for op in g.all_ops():
        y = np.mod(np.array(op * x), 1.0)
        if not any(np.allclose(np.mod(y - z + 0.5, 1.0) - 0.5, 0, atol=1e-6) for z in out):
            out.append(y)
    return out


o = orbit(sites["O1"])
print("multiplicities", {k: len(orbit(v)) for k, v in sites.items()})
for centre in ("Zr1", "Si1"):
    d = []
    for y in o:
        for t in itertools.product((-1, 0, 1), repeat=3):
            r = np.linalg.norm(cell @ (y + t - np.array(sites[centre])))
            if r < 2.5:
                d.append(round(r, 5))
    print(centre, sorted(d))
