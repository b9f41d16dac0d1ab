#!/usr/bin/python3
"""End-to-end checks of how crvk refinements converge, on simulated patterns whose truth is known.

    check_convergence.py CRVK FOLDER rhombohedral   Bi2Te3 refined on rhombohedral and on hexagonal axes
    check_convergence.py CRVK FOLDER high_low       a monoclinic beta started 0.01 deg above and below
    check_convergence.py CRVK FOLDER magnetic_hex   a nuclear P -3 m 1 and a magnetic "P -1" phase, one cell
    check_convergence.py CRVK FOLDER multipliers    examples/pbso4 with Pb x and B coded 110.50/220.50
    check_convergence.py CRVK FOLDER rewrite        tri120_rewrite: the rewritten file's fixed values and codewords

The patterns of FOLDER (tests/examples/data/convergence, see its README.txt) are simulations with cctbx
structure factors and a numpy profile; the truth below is that of the simulations. The rhombohedral cell
is turned into hexagonal axes here (a_h = 2 a sin(alpha/2), c_h = a sqrt(3 (1 + 2 cos alpha))), apart
from the program. For the multipliers form FOLDER is examples/pbso4: the job and a copy whose codewords of
Pb x and B carry the multiplier 0.5 give the same values and su (the item moves by the multiplier times
its parameter's shift, so its derivative is taken times the multiplier as well).
"""
import math
import pathlib
import re
import shutil
import struct
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_refinement import (all_points_factors, common_checks, fail, passed, run_job, scratch_folder,  # noqa: E402
                              sum_cell)

# Truth of the simulations (README.txt of the data folder).
BI2TE3_RH = (10.472729, 24.160518)  # a (A), alpha (deg) on rhombohedral axes
MONO_BETA = 94.56
TRI120_A, TRI120_C = 3.600, 5.800


def run(crvk, folder, job, errors, simulated=True):
    work, proc = run_job(crvk, folder, job)
    e, ncycles = common_checks(work, job, proc)
    errors.extend(f"{job}: {x}" for x in e)
    r = all_points_factors(work, job)
    if simulated and (r is None or not 0.85 <= r[3] <= 1.2):
        errors.append(f"{job}: chi2 {r[3] if r else None} not near 1")
    return work, proc, ncycles


def cell_of(work, job):
    return [(float(v), float(s)) for v, s in sum_cell(work, job) or []]


def hexagonal_from_rhombohedral(a, sa, alpha, salpha):
    """a_h, c_h and their su (first-order propagation, a and alpha uncorrelated)."""
    t = math.radians(alpha)
    st = math.radians(salpha)
    ah = 2.0 * a * math.sin(t / 2.0)
    ch = a * math.sqrt(3.0 * (1.0 + 2.0 * math.cos(t)))
    s_ah = math.hypot(2.0 * math.sin(t / 2.0) * sa, a * math.cos(t / 2.0) * st)
    dch_dt = -a * 3.0 * math.sin(t) / math.sqrt(3.0 * (1.0 + 2.0 * math.cos(t)))
    s_ch = math.hypot(ch / a * sa, dch_dt * st)
    return ah, s_ah, ch, s_ch


def rhombohedral(crvk, folder, errors):
    hw, _, _ = run(crvk, folder, "hex", errors)
    rw, _, _ = run(crvk, folder, "rh", errors)
    hc, rc = cell_of(hw, "hex"), cell_of(rw, "rh")
    if len(hc) != 6 or len(rc) != 6:
        errors.append("no cell in the .sum")
        return
    ah, s_ah, ch, s_ch = hexagonal_from_rhombohedral(rc[0][0], rc[0][1], rc[3][0], rc[3][1])
    true_ah, _, true_ch, _ = hexagonal_from_rhombohedral(BI2TE3_RH[0], 0.0, BI2TE3_RH[1], 0.0)
    for name, v, s, hv, hs, t in (("a", ah, s_ah, hc[0][0], hc[0][1], true_ah),
                                  ("c", ch, s_ch, hc[2][0], hc[2][1], true_ch)):
        # The printed digits round each value by half a unit of its last place.
        tol = 2.0 * math.hypot(s, hs) + 1.0e-5 * (1.0 if name == "a" else 10.0)
        if abs(v - hv) > tol:
            errors.append(f"hexagonal {name} from the rhombohedral run {v:.5f}({s:.5f}) differs from the "
                          f"hexagonal run's {hv:.5f}({hs:.5f})")
        if abs(v - t) > 3.0 * s + 1.0e-5:
            errors.append(f"hexagonal {name} from the rhombohedral run {v:.5f}({s:.5f}): truth {t:.5f}")
    for i, (v, s) in enumerate(rc):
        t = BI2TE3_RH[0] if i < 3 else BI2TE3_RH[1]
        if abs(v - t) > 3.0 * s + 1.0e-5:
            errors.append(f"rhombohedral cell item {i + 1} {v}({s}): truth {t}")


def beta_per_cycle(work, job):
    """(value, su) of beta after each cycle, from the .out's cell blocks."""
    lines = (work / f"{job}.out").read_text(errors="replace").splitlines()
    out = []
    for i, l in enumerate(lines):
        if "=> Cell parameters: " in l and i + 5 < len(lines):
            f = lines[i + 5].split()  # value, shift, su
            if len(f) == 3:
                out.append((float(f[0]), float(f[2])))
    return out


def high_low(crvk, folder, errors):
    reached = {}
    for job in ("mono_high", "mono_low"):
        work, _, ncycles = run(crvk, folder, job, errors)
        betas = beta_per_cycle(work, job)
        if not betas:
            errors.append(f"{job}: no beta in the cycles of the .out")
            continue
        final, su = betas[-1]
        if abs(final - MONO_BETA) > 3.0 * su:
            errors.append(f"{job}: beta {final}({su}), truth {MONO_BETA}")
        # The first cycle after which beta lies within one su of where the run ends.
        reached[job] = next(k for k, (v, _) in enumerate(betas, 1) if abs(v - final) <= su)
        if ncycles > 6:
            errors.append(f"{job}: {ncycles} cycles")
    if len(reached) == 2 and reached["mono_high"] != reached["mono_low"]:
        errors.append(f"beta reaches its value in {reached['mono_high']} cycles from above, "
                      f"{reached['mono_low']} from below")


def magnetic_hex(crvk, folder, errors):
    work, _, _ = run(crvk, folder, "tri120", errors)
    lines = (work / "tri120.sum").read_text(errors="replace").splitlines()
    cells = []
    for i, l in enumerate(lines):
        if "=> Cell parameters" in l:
            cells.append([tuple(float(x) for x in r.split()[:2]) for r in lines[i + 1:i + 7]])
    if len(cells) != 2:
        errors.append(f"{len(cells)} cell blocks in the .sum, not 2")
        return
    if cells[0] != cells[1]:
        errors.append(f"the phases' cells differ: {cells[0]} / {cells[1]}")
    for k, c in enumerate(cells, 1):
        if c[5] != (120.0, 0.0) or c[1] != c[0]:
            errors.append(f"phase {k}: b {c[1]}, gamma {c[5]} (a {c[0]})")
        for i, t in ((0, TRI120_A), (2, TRI120_C)):
            if abs(c[i][0] - t) > 3.0 * c[i][1]:
                errors.append(f"phase {k}: cell item {i + 1} {c[i]}, truth {t}")
    pcr = (work / "tri120.pcr").read_text(errors="replace").splitlines()
    written = [(pcr[i + 1].split()[:6], pcr[i + 2].split()[:6]) for i, l in enumerate(pcr)
               if l.startswith("!") and "#Cell Info" in l]
    if len(written) != 2 or written[0] != written[1]:
        errors.append(f"the rewritten cells differ: {written}")
    elif float(written[1][0][5]) != 120.0:
        errors.append(f"the magnetic phase's gamma written back as {written[1][0][5]}")


def atom_rows(work, job):
    """{label: [(value, su in the value's units), ...]} of the .sum's atom table."""
    item = re.compile(r"(-?\d+\.(\d+))\(\s*(\d+)\)")
    rows = {}
    for l in (work / f"{job}.sum").read_text(errors="replace").splitlines():
        f = l.split()
        found = item.findall(l)
        if len(found) >= 5 and re.match(r"^ [A-Za-z]\S*\s+-?\d", l):
            rows[f[0]] = [(float(v), int(s) * 10.0 ** -len(d)) for v, d, s in found]
    return rows


def multipliers(crvk, folder, errors):
    work_full, _, _ = run(crvk, folder, "pbso4", errors, simulated=False)
    half = scratch_folder("crvk_half_")
    for f in pathlib.Path(folder).iterdir():
        if f.is_file():
            shutil.copy(f, half / f.name)
    text = (half / "pbso4.pcr").read_text()
    codes = "                111.00     0.00   121.00   221.00      0.00"
    if codes not in text:
        errors.append("the Pb codewords of examples/pbso4/pbso4.pcr are not where this check expects them")
        return
    (half / "pbso4.pcr").write_text(text.replace(codes, "                110.50     0.00   121.00   220.50      0.00"))
    work_half, _, _ = run(crvk, half, "pbso4", errors, simulated=False)
    full, halved = atom_rows(work_full, "pbso4"), atom_rows(work_half, "pbso4")
    if "Pb" not in full or set(full) != set(halved):
        errors.append(f"atom rows {sorted(full)} with multipliers 1, {sorted(halved)} with 0.5")
        return
    for label, items in full.items():
        for k, ((v1, s1), (v2, s2)) in enumerate(zip(items, halved[label])):
            # The two runs round alike but not bit for bit: one unit of the last digit apart at most.
            unit = 10.0 ** -5 if k < 3 else 10.0 ** -3
            if abs(v1 - v2) > 1.01 * unit or abs(s1 - s2) > 1.01 * unit:
                errors.append(f"{label} item {k + 1}: {v1}({s1}) with multipliers 1, {v2}({s2}) with 0.5")


def rewrite(crvk, folder, errors):
    """The fixed occupancies (1/12, 1/6) and the moment's codewords (multipliers 1/sqrt3, 2/sqrt3) of
    tri120_rewrite.pcr read back from the file the run writes as the numbers the user wrote."""
    work, _, _ = run(crvk, folder, "tri120_rewrite", errors)
    written = work / "tri120_rewrite.new"
    if not written.is_file():
        written = work / "tri120_rewrite.pcr"

    def numbers(path):
        lines = path.read_text(errors="replace").splitlines()
        out = {}
        for i, l in enumerate(lines):
            f = l.split()
            if f and f[0] in ("Mn", "Cl"):
                out[f[0] + " occupancy"] = f[6]
            if f and f[0] == "Mn1" and i + 3 < len(lines):
                out["Mn1 codewords of I"] = " ".join(lines[i + 3].split()[:2])
        return out
    given, got = numbers(pathlib.Path(folder) / "tri120_rewrite.pcr"), numbers(written)
    if len(given) != 3:
        errors.append(f"the check finds {sorted(given)} in the job")
    for k, v in given.items():
        a = [float(x) for x in v.split()]
        b = [float(x) for x in got.get(k, "").split()]
        # As 4-byte reals, as the program reads them.
        same = len(a) == len(b) and all(struct.pack("f", x) == struct.pack("f", y) for x, y in zip(a, b))
        if not same:
            errors.append(f"{k}: {v} given, {got.get(k)} written back")


def main():
    crvk, folder, mode = sys.argv[1:4]
    errors = []
    {"rhombohedral": rhombohedral, "high_low": high_low, "magnetic_hex": magnetic_hex,
     "multipliers": multipliers, "rewrite": rewrite}[mode](crvk, folder, errors)
    if errors:
        fail(errors)
    passed("OK")


if __name__ == "__main__":
    main()
