#!/usr/bin/python3
"""Merging references from cctbx: for a few space groups, a list of reflections with several
symmetry equivalents each (and their Friedel mates), random F^2 and sigma, merged by cctbx's
merge_equivalents (inverse-variance weights, Friedel mates merged). Writes

    GROUP <symbol> | a b c alpha beta gamma
    R h k l F2 sigma s        (the input records, in a shuffled order)
    M count mean sigma        (one per unique reflection of cctbx; sigma with use_internal_variance,
                              the larger of 1/sqrt(sum w) and the scatter of the mean)

Output: refine/intensities/tests/data/cctbx_merging.txt
"""
import random

from cctbx import crystal, miller
from cctbx.array_family import flex

random.seed(5)
print("# cctbx merge_equivalents of random F^2 lists (tools/integrated/merge_cases.py)")
for symbol, cell in (("P n m a", (8.48, 5.398, 6.958, 90, 90, 90)), ("P 1 21/c 1", (6.1, 7.3, 8.2, 90, 101.5, 90)),
                     ("F m -3 m", (5.43, 5.43, 5.43, 90, 90, 90))):
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    unique = miller.build_set(cs, anomalous_flag=False, d_min=1.6)
    ops = list(cs.space_group().all_ops())
    records = []
    for h in unique.indices():
        n = random.randint(1, 4)
        for _ in range(n):
            op = random.choice(ops)
            r = op.r().as_rational().as_float()
            e = tuple(int(round(sum(h[i] * r[3 * i + j] for i in range(3)))) for j in range(3))
            if random.random() < 0.3:
                e = tuple(-x for x in e)
            f2 = random.uniform(10, 5000)
            sig = random.uniform(1, 50)
            records.append((e, f2, sig))
    random.shuffle(records)
    ms = miller.set(cs, flex.miller_index([r[0] for r in records]), anomalous_flag=False)
    arr = miller.array(ms, data=flex.double([r[1] for r in records]), sigmas=flex.double([r[2] for r in records]))
    merged = arr.merge_equivalents(algorithm="gaussian", use_internal_variance=True)
    counts = merged.redundancies().data()
    means = merged.array().data()
    sigmas = merged.array().sigmas()
    stol = ms.sin_theta_over_lambda_sq().data()
    print(f"GROUP {symbol} | " + " ".join(str(x) for x in cell))
    for (e, f2, sig), s2 in zip(records, stol):
        print(f"R {e[0]} {e[1]} {e[2]} {f2:.6f} {sig:.6f} {s2 ** 0.5:.8f}")
    for c, m, sg in zip(counts, means, sigmas):
        print(f"M {c} {m:.6f} {sg:.6f}")
