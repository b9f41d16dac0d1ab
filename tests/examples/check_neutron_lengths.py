#!/usr/bin/python3
"""Neutron scattering lengths end to end: absorbing nuclei with their complex lengths, isotope types.

    check_neutron_lengths.py CRVK FOLDER

FOLDER is tests/examples/data/absorbers. absorbers.pcr (Gd, Sm, Eu, Cd, B, Li in P m -3 m, lengths from
the element table) writes F^2 to absorbers.hkl; absorbers_cctbx.txt holds cctbx's F^2 with Sears' complex
lengths (tools/neutron_lengths/absorbers_cctbx.py). isotopes.pcr names Li-7 and Ni-62, which the table does
not hold: the run stops naming the type (it used to take natural Li and Ni in silence). boron11.pcr names
B11, the table's boron-11 row (it used to be refused).
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_refinement import fail, passed, run_job  # noqa: E402


def hkl_f2(path):
    out = {}
    for l in path.read_text(errors="replace").splitlines()[3:]:
        f = l.split()
        if len(f) >= 8:
            out[tuple(sorted((abs(int(x)) for x in f[:3]), reverse=True))] = float(f[7])
    return out


def main():
    crvk, folder = sys.argv[1:3]
    errors = []
    work, proc = run_job(crvk, folder, "absorbers")
    if proc.returncode != 0:
        errors.append(f"absorbers: exit status {proc.returncode}")
    ref = {}
    for l in (pathlib.Path(folder) / "absorbers_cctbx.txt").read_text().splitlines():
        if l and not l.startswith("#"):
            h, k, i, f2 = l.split()
            ref[(int(h), int(k), int(i))] = float(f2)
    got = hkl_f2(work / "absorbers.hkl") if (work / "absorbers.hkl").is_file() else {}
    if len(got) < 40:
        errors.append(f"{len(got)} reflections in absorbers.hkl")
    for h, f2 in got.items():
        if h not in ref:
            errors.append(f"reflection {h} not in the cctbx list")
        elif abs(f2 - ref[h]) > 1.0e-3 * ref[h] + 2.0e-3:
            errors.append(f"F^2{h} = {f2}, cctbx {ref[h]}")
    listing = (work / "absorbers.out").read_text(errors="replace")
    if " GD     0.6500 -1.3820i" not in listing:
        errors.append("the listing does not show Gd's complex length 0.6500 -1.3820i")

    work, proc = run_job(crvk, folder, "isotopes")
    if proc.returncode != 1:
        errors.append(f"isotopes: exit status {proc.returncode}, not 1")
    for text in ("NOT FOUND for *LI7", "additional scattering-factor line"):
        if text not in proc.stdout:
            errors.append(f'isotopes: "{text}" not on the screen')

    work, proc = run_job(crvk, folder, "boron11")
    if proc.returncode != 0:
        errors.append(f"boron11: exit status {proc.returncode}")
    elif " B11    0.6650" not in (work / "boron11.out").read_text(errors="replace"):
        errors.append("boron11: the listing does not give B11 the boron-11 length 0.6650")
    if errors:
        fail(errors)
    passed("OK")


if __name__ == "__main__":
    main()
