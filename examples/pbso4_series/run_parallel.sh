#!/bin/bash
# Runs one PbSO4 series in each folder given (each holding pbso4.pcr, pbso4_1.dat .. pbso4_3.dat and
# temperatures.txt), all at once through GNU parallel; the folders share no file. CRVK names the program
# (default: crvk on the PATH); JOBS the number of series at a time (default: one per core).
#   bash examples/pbso4_series/run_parallel.sh series_a series_b
set -euo pipefail
crvk=${CRVK:-crvk}
[ $# -gt 0 ] || { echo "usage: $0 folder..." >&2; exit 2; }
export crvk
parallel --halt now,fail=1 -j "${JOBS:-0}" \
  'cd {} && "$crvk" seq pbso4 pbso4_ 1 3 Y N N N Y n -temp temperatures.txt < /dev/null > screen.txt' ::: "$@"
