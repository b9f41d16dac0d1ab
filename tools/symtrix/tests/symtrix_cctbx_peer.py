#!/usr/bin/python3
"""Writes the expected values of Symtrix's group panel and reports from python3-cctbx (sgtbx): for the
230 groups by number and 20 settings by Hall symbol, the multiplicity, order_p, centricity, Laue class,
point group and lattice letter; the Wyckoff letters and multiplicities of the special positions; and
positions (one random general, one random point on each special position) with cctbx's site
multiplicity.

  symtrix_cctbx_peer.py > data/cctbx_groups.txt
"""
import random

from cctbx import sgtbx, uctbx

# Non-standard settings, by their Hall symbols (cctbx's settings table).
SETTINGS = ["P 2yb", "P 2c", "-P 2yac", "-P 2ac", "-B 2", "C -2yc", "P 2 2ab", "P -2 -2ab", "-P 2a 2bc",
            "A 2 -2", "-C 2bc 2", "I -2 -2a", "-I 2b 2c", "-P 2ac 2n", "P 4n -2n", "-I 4bd 2", "P 3*",
            "-P 4a 2bc 3", "F 4d 2 3 -1d", "P 2 2 -1n"]


# Groups with two origin choices: a number names the first, as the symmetry module takes it.
ORIGIN_CHOICE_GROUPS = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138, 141, 142,
                        201, 203, 222, 224, 227, 228}


def cell_for(group):
    return group.info().any_compatible_unit_cell(volume=1000)


def main():
    rnd = random.Random(230)
    keys = [("N", str(n), sgtbx.space_group_info("%d:1" % n if n in ORIGIN_CHOICE_GROUPS else str(n)))
            for n in range(1, 231)]
    keys += [("H", h, sgtbx.space_group_info(symbol="Hall: " + h)) for h in SETTINGS]
    for kind, key, info in keys:
        g = info.group()
        print("G\t%s\t%s\t%d\t%d\t%d\t%s\t%s\t%s" % (kind, key, g.order_z(), g.order_p(), 1 if g.is_centric() else 0,
                                                 g.laue_group_type(), g.point_group_type(),
                                                 g.conventional_centring_type_symbol()))
        uc = cell_for(g)
        wt = info.wyckoff_table()
        for i in range(1, wt.size()):
            p = wt.position(i)
            print("W\t%s\t%d" % (p.letter(), p.multiplicity()))
        for i in range(wt.size()):
            # a point of the position that is no nearer than 0.5 A to a point of higher symmetry
            while True:
                x = (rnd.random(), rnd.random(), rnd.random())
                if i > 0:
                    x = tuple(v % 1.0 for v in wt.position(i).special_op() * x)
                x = tuple(float("%.6f" % v) for v in x)
                near = sgtbx.site_symmetry(uc, g, x, min_distance_sym_equiv=0.5).multiplicity()
                exact = sgtbx.site_symmetry(uc, g, x, min_distance_sym_equiv=0.0001).multiplicity()
                if near == exact:
                    break
            print("O\t%.6f\t%.6f\t%.6f\t%d" % (x[0], x[1], x[2], exact))


if __name__ == "__main__":
    main()
