#!/bin/bash
# Runs one PbSO4 series in each folder given (each holding pbso4.pcr, pbso4_1.dat .. pbso4_3.dat and
# temperatures.txt), all at once through GNU parallel; the folders share no file. CRVK names the program
# (default: crvk on the PATH); JOBS the number of series at a time (default: one per core).
#   bash examples/pbso4_series/run_parallel.sh series_a series_b
# Every series runs to its end whatever the others do. crvk seq ends with 0 when all its runs were
# refined, 2 when they were but it names runs to look at (" => run N ..." on its screen, SERIES_WARNING
# in pbso4.seq), 1 when it stopped: 0 and 2 are a series done. At the end one line per folder; the
# status is 1 when a series stopped, else 0.
set -uo pipefail
crvk=${CRVK:-crvk}
[ $# -gt 0 ] || { echo "usage: $0 folder..." >&2; exit 2; }
export crvk
status=0
parallel -j "${JOBS:-0}" \
  'cd {} && { "$crvk" seq pbso4 pbso4_ 1 3 Y N N N Y n -temp temperatures.txt < /dev/null > screen.txt || [ $? -eq 2 ]; }' \
  ::: "$@" || status=1
for d in "$@"; do
  if grep -qs '^ => End of the series with' "$d/screen.txt"; then
    echo "$d: every run done; look at these runs before using their values:"
    grep '^ => run ' "$d/screen.txt" | sed 's/^ => /    /'
  elif grep -qs '^ => Normal end' "$d/screen.txt"; then
    echo "$d: every run done"
  else
    echo "$d: the series stopped (see $d/screen.txt and $d/pbso4.log)"
  fi
done
exit $status
