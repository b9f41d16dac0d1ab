#!/usr/bin/env bash
# Open-ended fuzzing for developers: builds the fuzz targets (build/fuzz) and runs each named target, or
# every target, for a time from a random seed, keeping what it learns in build/fuzz/corpus/<target> (which
# the fuzz stage of scripts/test.sh replays). A finding is written to build/fuzz/findings: mend the fault and
# add the input to the target's seeds (fuzz/seeds_<stem> beside its source).
#   bash scripts/fuzz.sh [target ...]          TESSERA_FUZZ_SECONDS (default 600) per target
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build_common.sh
. scripts/fuzz_targets.sh
jobs=$(nproc)
seconds=${TESSERA_FUZZ_SECONDS:-600}
CXX=clang++ cmake -S . -B build/fuzz -G Ninja "${tessera_flags[@]}" -DTESSERA_FUZZ=ON -DTESSERA_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_all
mkdir -p build/fuzz/findings
names=("$@")
if [ "${#names[@]}" = 0 ]; then
  for f in build/fuzz/fuzz/*; do [ -x "$f" ] && names+=("$(basename "$f")"); done
fi
failed=0
for name in "${names[@]}"; do
  f=build/fuzz/fuzz/$name
  [ -x "$f" ] || { echo "no fuzz target $name in build/fuzz/fuzz"; exit 1; }
  fuzz_target_inputs "$name"
  mkdir -p "build/fuzz/corpus/$name"
  echo "== $name: $seconds s, per-input limit $fuzz_limit s"
  # Here the limit is the input's own: on a loaded machine a timeout may be the load; run it again alone.
  if ! "$f" -max_total_time="$seconds" -timeout="$fuzz_limit" -rss_limit_mb=2048 -fork="$jobs" -ignore_crashes=1 \
      -artifact_prefix="build/fuzz/findings/$name-" "build/fuzz/corpus/$name" "${fuzz_seeds[@]}"; then
    failed=1
  fi
  if compgen -G "build/fuzz/findings/$name-*" >/dev/null; then
    echo "== $name: findings:"; ls "build/fuzz/findings/$name-"*; failed=1
  fi
done
[ "$failed" = 0 ]
