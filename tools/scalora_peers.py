#!/usr/bin/python3
"""Generated single-crystal data for Scalora's tests: a P 1 21/c 1 structure whose intensities cctbx
computes, expanded to symmetry equivalents (Friedel mates included), with noise and with systematic
absences, written in format codes 0, 1, 4 and 9. The expected groups are cctbx's merging into the
asymmetric unit (merge_equivalents, checked here), with cctbx's merged means and sigmas (the default
rule: use_internal_variance=True; the statistical rule: False); the dubious flag and the agreement
factors are a numpy computation on the values as written.

    /usr/bin/python3 tools/scalora_peers.py tools/scalora/tests/data
"""
import sys

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex

rng = np.random.default_rng(20261220)
CELL = (5.1, 7.3, 8.2, 90.0, 104.3, 90.0)
WAVE = 1.0


def main(folder):
    cs = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1 21/c 1")
    xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer([
        xray.scatterer("Fe1", (0.12, 0.21, 0.33), u=0.01),
        xray.scatterer("O1", (0.41, 0.07, 0.18), u=0.012),
        xray.scatterer("O2", (0.77, 0.36, 0.02), u=0.015)]))
    fc = xs.structure_factors(d_min=1.6, anomalous_flag=False).f_calc()
    i_unique = fc.intensities()
    scale = 5000.0 / max(i_unique.data())
    ops = cs.space_group().all_ops()
    rows, groups = [], []
    for h, i in zip(i_unique.indices(), i_unique.data()):
        inten = i * scale + 20.0
        orbit = set()
        for op in ops:
            r = op.r().as_rational().as_float()
            hr = tuple(int(round(sum(h[k] * r[3 * k + j] for k in range(3)))) for j in range(3))
            orbit.add(hr)
            orbit.add(tuple(-x for x in hr))
        orbit = sorted(orbit)
        m = int(rng.integers(1, 4))
        picks = [orbit[int(k)] for k in rng.choice(len(orbit), size=m, replace=True)]
        members = []
        for p in picks:
            sig = round(float(0.03 * inten + rng.uniform(1.0, 3.0)), 2)
            val = round(float(inten + rng.normal(0.0, 0.05 * inten)), 2)
            members.append((p, max(val, 1.0), sig))
        rows += members
        groups.append((orbit, members))
    # Systematic absences of P 1 21/c 1 (h0l with l odd, 0k0 with k odd), weak.
    absent = [(1, 0, 1), (2, 0, -3), (0, 3, 0), (-1, 0, 3), (0, 1, 0), (3, 0, 1)]
    for h in absent:
        assert cs.space_group().is_sys_absent(h)
        rows.append((h, round(float(rng.uniform(2.0, 5.0)), 2), 1.5))
    order = rng.permutation(len(rows))
    rows = [rows[k] for k in order]

    # cctbx's merging of the same observations into the asymmetric unit.
    present = [r for r in rows if not cs.space_group().is_sys_absent(r[0])]
    ma = miller.array(miller.set(cs, flex.miller_index([r[0] for r in present]), anomalous_flag=False),
                      data=flex.double([r[1] for r in present]), sigmas=flex.double([r[2] for r in present]))
    merged = ma.merge_equivalents(use_internal_variance=True).array()
    merged_stat = ma.merge_equivalents(use_internal_variance=False).array()
    flags = ma.customized_copy(indices=flex.miller_index([r[0] for r in rows]),
                               data=flex.double(len(rows)), sigmas=flex.double(len(rows))).sys_absent_flags().data()
    assert merged.size() == len(groups), (merged.size(), len(groups))
    assert sum(flags) == len(absent)

    D = U = T = A = B = Z = 0.0
    lines = []
    for orbit, members in groups:
        I = np.array([m[1] for m in members], dtype=float)
        s = np.array([m[2] for m in members], dtype=float)
        S = np.sum(1.0 / s ** 2)
        w = (1.0 / s ** 2) / S
        mean = float(np.sum(w * I))
        dub = int(np.any(np.abs(mean - I) / mean > 0.25))
        if len(I) > 1:
            A += float(np.sum((I / s) ** 2 / S))
            B += float(np.sum((mean - I) ** 2 / s ** 2 / S))
            D += float(np.sum(np.abs(mean - I)))
            U += float(np.sum(np.abs(I)))
        # cctbx's merged mean of the same group.
        k = list(merged.indices()).index(miller.set(cs, flex.miller_index([members[0][0]]), False)
                                         .map_to_asu().indices()[0])
        assert abs(merged.data()[k] - mean) < 1e-6 * max(1.0, mean)
        sig, sp = float(merged.sigmas()[k]), float(merged_stat.sigmas()[k])
        T += float(merged.data()[k])
        Z += sig
        lines.append(f"{mean:.6f} {sig:.6f} {sp:.6f} {dub} {len(I)} " + " ".join(f"{a} {b} {c}" for a, b, c in orbit))
    P = len(groups)
    with open(f"{folder}/p21c_expected.txt", "w") as f:
        f.write("# tools/scalora_peers.py: groups (mean, sigma, propagated sigma (cctbx merge_equivalents), dubious, members, orbit)\n")
        f.write(f"{len(rows)} {P} {sum(len(g[1]) for g in groups if len(g[1]) > 1)} {len(absent)} "
                f"{100 * D / U:.6f} {100 * np.sqrt(B / A):.6f} {T / P:.6f} {Z / P:.6f}\n")
        f.write(" ".join(f"{a} {b} {c}" for a, b, c in absent) + "\n")
        for l in lines:
            f.write(l + "\n")
    with open(f"{folder}/p21c_code0.hkl", "w") as f:
        for h, i, s in rows:
            f.write(f"{h[0]:4d}{h[1]:4d}{h[2]:4d}{i:8.2f}{s:8.2f}\n")
        f.write(f"{0:4d}{0:4d}{0:4d}{0:8.2f}{0:8.2f}\n")
    with open(f"{folder}/p21c_code1.hkl", "w") as f:
        for h, i, s in rows:
            f.write(f"{h[0]} {h[1]}, {h[2]} {i:.2f}\n   {s:.2f}\n")
    with open(f"{folder}/p21c_code4.col", "w") as f:
        for n, (h, i, s) in enumerate(rows, 1):
            f.write(f"{n:6d}{h[0]:4d}{h[1]:4d}{h[2]:4d}{i:10.2f}{s:10.2f}{0:8.2f}{10:8.2f}{20:8.2f}{30:8.2f}\n")
    with open(f"{folder}/p21c_code9.col", "w") as f:
        for n, (h, i, s) in enumerate(rows, 1):
            f.write(f"{n:6d}{h[0] + 0.001:10.4f}{h[1]:10.4f}{h[2] - 0.002:10.4f}{i:10.2f}{s:10.2f}"
                    f"{0:8.2f}{10:8.2f}{20:8.2f}{30:8.2f}\n")
    print(len(rows), "rows", P, "groups", "R-int", 100 * D / U)
    # The same measurements on small scales (normalised or absolute intensities), free format with every
    # digit, and cctbx's merge of the scaled values: the merged file must keep their digits.
    for tag, sc in (("3e-6", 3e-6), ("4e-8", 4e-8)):
        scaled = [(h, i * sc, s * sc) for h, i, s in present]
        ms = miller.array(miller.set(cs, flex.miller_index([r[0] for r in scaled]), anomalous_flag=False),
                          data=flex.double([r[1] for r in scaled]), sigmas=flex.double([r[2] for r in scaled]))
        mm = ms.merge_equivalents(use_internal_variance=True).array()
        with open(f"{folder}/p21c_scaled_{tag}.hkl", "w") as f:
            for h, i, s in rows:
                f.write(f"{h[0]} {h[1]} {h[2]} {i * sc:.6e} {s * sc:.6e}\n")
        with open(f"{folder}/p21c_scaled_{tag}_expected.txt", "w") as f:
            f.write(f"# tools/scalora_peers.py: cctbx merge_equivalents of p21c_code1's rows x {tag}: mean sigma orbit;"
                    f" first line the mean of the merged means\n{float(flex.mean(mm.data())):.9e}\n")
            for orbit, members in groups:
                k = list(mm.indices()).index(miller.set(cs, flex.miller_index([members[0][0]]), False)
                                             .map_to_asu().indices()[0])
                f.write(f"{mm.data()[k]:.9e} {mm.sigmas()[k]:.9e} " + " ".join(f"{a} {b} {c}" for a, b, c in orbit) + "\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
