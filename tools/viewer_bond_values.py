#!/usr/bin/python3
# Ti-O bonds of rutile and of cubic SrTiO3 by brute force over the cell, the sites expanded by cctbx:
# the bond lengths of one cell's centres and the count of bonds with both ends in the box -0.15..1.15.
import itertools
import numpy as np
from cctbx import crystal, xray
from cctbx.array_family import flex

def run(name, cell, group, sites, dmin, dmax):
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
    xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer([xray.scatterer(l, s) for l, s in sites])).expand_to_p1()
    uc = xs.unit_cell()
    ti = [np.array(sc.site) % 1.0 for sc in xs.scatterers() if sc.label.startswith("Ti")]
    ox = [np.array(sc.site) % 1.0 for sc in xs.scatterers() if sc.label.startswith("O")]
    lengths = []
    for t in ti:
        for o in ox:
            for n in itertools.product((-1, 0, 1), repeat=3):
                d = uc.length(tuple(t - o - np.array(n)))
                if dmin <= d <= dmax and d > 0.01:
                    lengths.append(round(d, 4))
    inside = lambda p: all(-0.15 <= c <= 1.15 for c in p)
    drawn = 0
    for t in ti:
        for o in ox:
            for n in itertools.product(range(-2, 3), repeat=3):
                for m in itertools.product(range(-2, 3), repeat=3):
                    p, q = t + np.array(n), o + np.array(m)
                    if inside(p) and inside(q):
                        d = uc.length(tuple(p - q))
                        if dmin <= d <= dmax and d > 0.01:
                            drawn += 1
    print(name, len(ti), len(ox), sorted(lengths), drawn)

run("rutile", (4.594, 4.594, 2.959, 90, 90, 90), "P 42/m n m", [("Ti1", (0, 0, 0)), ("O1", (0.3049, 0.3049, 0))], 0.0, 2.2)
run("perovskite", (3.905, 3.905, 3.905, 90, 90, 90), "P m -3 m", [("Ti1", (0.5, 0.5, 0.5)), ("O1", (0.5, 0.5, 0))], 0.0, 2.2)
