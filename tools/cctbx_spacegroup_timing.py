#!/usr/bin/python3
"""Times cctbx.sgtbx building space groups, the peer figure for bench/symmetry_build_bench:
space_group(hall) for the 530 Hall symbols cctbx tabulates (per group), the 192 operators of
F d -3 m given one by one (expand_smx), and site multiplicities of 100,000 points in F d -3 m
(site_symmetry, timed on 10,000 and scaled). Best of five rounds in processor time, as the bench's CPU
column, since the machine is shared; run it in the same minutes as the bench."""
import random
import time

from cctbx import crystal, sgtbx, uctbx


def best(f, rounds=5):
    times = []
    for _ in range(rounds):
        t = time.process_time()
        f()
        times.append(time.process_time() - t)
    return min(times)


halls = [s.hall() for s in sgtbx.space_group_symbol_iterator()]
t = best(lambda: [sgtbx.space_group(h) for h in halls])
print(f"space_group(hall), {len(halls)} settings: {t / len(halls) * 1e6:.2f} us per group")

fd3m = sgtbx.space_group_info("F d -3 m").group()
ops = [op.as_xyz() for op in fd3m.all_ops()]


def from_listed():
    g = sgtbx.space_group()
    for o in ops:
        g.expand_smx(sgtbx.rt_mx(o))
    return g


t = best(lambda: [from_listed() for _ in range(10)])
print(f"space_group from the {len(ops)} listed operators of F d -3 m: {t / 10 * 1e6:.1f} us")

random.seed(7)
sites = [(0.125, 0.125, 0.125) if k % 10 == 0 else (random.random(), random.random(), random.random())
         for k in range(10000)]
symmetry = crystal.special_position_settings(
    crystal.symmetry(uctbx.unit_cell((10, 10, 10, 90, 90, 90)), space_group=fd3m), min_distance_sym_equiv=0.01)


def multiplicities():
    total = 0
    for x in sites:
        total += symmetry.site_symmetry(x).multiplicity()
    return total


t = best(multiplicities, rounds=2)
print(f"site_symmetry(x).multiplicity() of 100,000 sites in F d -3 m: {t * 10 * 1e3:.0f} ms")
