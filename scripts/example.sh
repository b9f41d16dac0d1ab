#!/usr/bin/env bash
# Builds the suite and runs its main job: crvk refines PbSO4 from laboratory X-ray data
# (examples/pbso4) in a scratch folder, since the run rewrites its control file, and the final
# agreement factors of its .sum are shown. The calculator's example (examples/quorrel) runs as a test.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/build_common.sh
/usr/bin/python3 tools/magnetic_db/make_magnetic_data.py --if-missing
# Only the programs the job runs: the whole suite with its tests is the test command's build.
stage "build of crvk, modalist, kovalent and quintaro (the picture of the fit)"
cmake -S . -B build/release -G Ninja "${tessera_flags[@]}" >/dev/null
cmake --build build/release -j "$(nproc)" --target crvk modalist kovalent quintaro
stage_end
crvk=$PWD/build/release/refine/console/crvk
modalist=$PWD/build/release/tools/modalist irreps=$PWD/examples/irreps
work=$(mktemp -d)
cp examples/pbso4/* "$work"/
cd "$work"
echo "== crvk pbso4 in $work"
status=0
"$crvk" pbso4 <&- || status=$?
echo "== final agreement factors ($work/pbso4.sum)"
if grep -q "RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS" pbso4.sum 2>/dev/null; then
  sed -n '/RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS/,/N-sigma of the GoF/p' pbso4.sum
  grep -e "Bragg R-factor" pbso4.sum | tail -n 1 || true
else
  echo "   none: the run made no least-squares cycle (exit status $status)"
fi
# Modalist's representation analyses: each job's report (.mdl) and block of lines (.cv) beside it.
mkdir -p "$work/irreps" && cp "$irreps"/*.smb "$work/irreps"/
for job in "$work"/irreps/*.smb; do
  echo "== modalist $(basename "$job" .smb)"
  (cd "$work/irreps" && "$modalist" "$(basename "$job" .smb)" <&- | tail -n 1) || status=$?
done
# Kovalent's job: rutile's lithium energy landscape and its percolation energies.
root=${crvk%/build/release/refine/console/crvk}
bv_work=$(mktemp -d)
cp "$root"/examples/bondval/* "$bv_work"/
cd "$bv_work"
echo "== kovalent rutile_li in $bv_work"
"$root"/build/release/corvalin/kovalent rutile_li <&- >/dev/null || status=$?
sed -n '/Computing a first rough estimation/,/Isosurface for VESTA/p' rutile_li.bvs
# The picture of the fit: quintaro draws pbso4.prf (observed, calculated, difference, reflection ticks)
# and writes it without a window through its export driver; the README shows a copy of it.
if [ -x "$root"/build/release/bin/quintaro ] && [ -f "$work"/pbso4.prf ]; then
  "$root"/build/release/bin/quintaro --export "$work"/pbso4.png "$work"/pbso4.prf \
    || status=$?
  [ -f "$work"/pbso4.png ] && cp "$work"/pbso4.png "$root"/build/release/pbso4_fit.png &&
    echo "== the fit: $root/build/release/pbso4_fit.png"
else
  echo "== no picture: quintaro was not built or the run wrote no pbso4.prf"
fi
# The main job's refined values beside the reference refinement's (examples/pbso4/README.md).
echo "== crvk pbso4: refined values ($work)"
if [ -s "$work/pbso4.out" ] && [ -s "$work/pbso4.sum" ]; then
  /usr/bin/python3 "$root"/examples/pbso4/table.py "$work" || status=$?
else
  echo "   none: the run wrote no results"
fi
exit "$status"
