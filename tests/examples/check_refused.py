#!/usr/bin/python3
"""A crvk job that must be refused: exit status 1, the given texts on the terminal and in the listing.

    check_refused.py CRVK FOLDER JOB DATA [--screen] TEXT...

JOB runs in a scratch copy of FOLDER as `crvk JOB DATA`; each TEXT must be on the screen and in JOB.out
(with --screen, on the screen: a warning of the control-file reader, which comes before the listing).
"""
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_refinement import passed, scratch_folder  # noqa: E402


def main():
    crvk, folder, job, data, *texts = sys.argv[1:]
    screen_only = bool(texts) and texts[0] == "--screen"
    if screen_only:
        texts = texts[1:]
    work = scratch_folder(f"crvk_{job}_")
    for f in pathlib.Path(folder).iterdir():
        if f.is_file():
            shutil.copy(f, work / f.name)
    proc = subprocess.run([str(pathlib.Path(crvk).resolve()), job, data], cwd=work, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace", timeout=300)
    print(f"crvk {job} {data} in {work}: exit status {proc.returncode}")
    errors = []
    if proc.returncode != 1:
        errors.append(f"exit status {proc.returncode}, not 1")
    out = work / f"{job}.out"
    listing = out.read_text(errors="replace") if out.is_file() else ""
    for t in texts:
        if t not in proc.stdout:
            errors.append(f'"{t}" not on the terminal')
        if not screen_only and t not in listing:
            errors.append(f'"{t}" not in {job}.out')
    if errors:
        print(proc.stdout[-2000:])
        for e in errors:
            print("FAILED:", e)
        sys.exit(1)
    passed("OK")


if __name__ == "__main__":
    main()
