#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the sanitizer build
# (AddressSanitizer and UndefinedBehaviorSanitizer), the threads test under ThreadSanitizer and a
# short run of each fuzz target. Each stage prints its time at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/build_common.sh
/usr/bin/python3 tools/magnetic_db/make_magnetic_data.py --if-missing
jobs=$(nproc)
# The peers and the data base are installed above: a test that finds one missing fails, not skips.
export TESSERA_REQUIRE_PEERS=1
# 40 s a target keeps the whole run within 45 minutes on 8 cores (at 60 s a cold run took 47 there).
fuzz_seconds=${TESSERA_FUZZ_SECONDS:-40}
# A stage's build is removed once it has passed when less than 25 GB stay free for the next one.
free_if_short() {
  local avail
  avail=$(df -Pk build | awk 'NR == 2 { print $4 }')
  if [ "$avail" -lt $((25 * 1024 * 1024)) ]; then echo "(disk short: removing $1)"; rm -rf "$1"; fi
}

stage "normal build"
cmake -S . -B build/release -G Ninja "${tessera_flags[@]}" -DTESSERA_BENCH=ON -DTESSERA_LSQ_ORACLES=ON >/dev/null
cmake --build build/release -j "$jobs"
stage "normal tests"
ctest --test-dir build/release -j "$jobs" --output-on-failure
free_if_short build/release

# The fuzz build needs no test result: it builds beside the sanitizer tests, whose programs keep few cores
# busy towards their end, at a lower priority so that the tests keep the cores they ask for.
fuzz_build() {
  CXX=clang++ cmake -S . -B build/fuzz -G Ninja "${tessera_flags[@]}" -DTESSERA_FUZZ=ON -DTESSERA_TESTS=OFF >/dev/null
  nice -n 10 cmake --build build/fuzz -j "$jobs" --target fuzz_all
}

stage "sanitizer build"
cmake -S . -B build/sanitize -G Ninja "${tessera_flags[@]}" -DTESSERA_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs" 
stage "sanitizer tests, with the fuzz build beside them"
mkdir -p build/fuzz
fuzz_build >build/fuzz/build.log 2>&1 &
fuzz_build_pid=$!
sanitizer_status=0
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize -j "$jobs" --output-on-failure || sanitizer_status=$?
fuzz_build_status=0
wait "$fuzz_build_pid" || fuzz_build_status=$?
if [ "$sanitizer_status" != 0 ]; then exit "$sanitizer_status"; fi
if [ "$fuzz_build_status" != 0 ]; then tail -60 build/fuzz/build.log; echo "fuzz build failed"; exit 1; fi
free_if_short build/sanitize

stage "thread sanitizer build and tests (the threads test and the cycle's point loop on several threads)"
cmake -S . -B build/tsan -G Ninja "${tessera_flags[@]}" -DTESSERA_TSAN=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target threads_tests refine_cycle_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/threads/threads_tests --gtest_brief=1
TSAN_OPTIONS=halt_on_error=1 build/tsan/refine/refine_cycle_tests --gtest_brief=1 --gtest_filter='RefinementCycles.*Thread*:CWEdgeCases.*Thread*:PatternPointLoop.*'
free_if_short build/tsan

stage "fuzz targets (${fuzz_seconds} s each)"
# At most $jobs fuzzers at a time: each keeps a core, so its 1 s timeout measures the input, not the load.
pids=()
failed=0
flush() {
  for entry in "${pids[@]}"; do
    pid=${entry%%:*}; name=${entry#*:}
    if wait "$pid"; then echo "fuzz $name: no finding"; else echo "fuzz $name: FINDING"; tail -40 "build/fuzz/$name.log"; failed=1; fi
  done
  pids=()
}
for f in build/fuzz/fuzz/*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  mkdir -p "build/fuzz/corpus/$name"
  # fuzz_<module>_<stem> starts from lib/<module>/fuzz/seeds_<stem> when the module ships seeds;
  # fuzz_refine_<stem> from refine/<folder>/fuzz/seeds_<stem> (stems are unique across the folders).
  module=${name#fuzz_}; stem=${module#*_}; module=${module%%_*}
  seeds=()
  if [ "$module" = refine ]; then
    for d in refine/*/fuzz/seeds_"$stem"; do [ -d "$d" ] && seeds+=("$d"); done
  elif [ -d "lib/$module/fuzz/seeds_$stem" ]; then
    seeds=("lib/$module/fuzz/seeds_$stem")
  elif [ -d "$module" ]; then
    # A program folder's targets fuzz_<folder>_<stem>: seeds under <folder>/**/fuzz/seeds_<stem>.
    while IFS= read -r d; do seeds+=("$d"); done < <(find "$module" -type d -path "*/fuzz/seeds_$stem")
  elif [ -d "tools/$module" ]; then
    # tools/<folder> and the folders beside it that take its name (tools/irreps_gui for irreps)
    while IFS= read -r d; do seeds+=("$d"); done < <(find tools -type d -path "tools/$module*/fuzz/seeds_$stem")
  fi
  # A reader whose work grows with what the file asks for (a cell, a resolution, a box) names its own
  # per-input limit in fuzz/timeout_<stem> beside its seeds; 1 s for the others.
  limit=1
  for d in "${seeds[@]}"; do
    [ -f "$(dirname "$d")/timeout_$stem" ] && limit=$(cat "$(dirname "$d")/timeout_$stem")
  done
  "$f" -max_total_time="$fuzz_seconds" -timeout="$limit" -rss_limit_mb=2048 "build/fuzz/corpus/$name" "${seeds[@]}" \
    >"build/fuzz/$name.log" 2>&1 &
  pids+=("$!:$name")
  if [ "${#pids[@]}" -ge "$jobs" ]; then flush; fi
done
flush
[ "$failed" = 0 ]
stage_end
echo "== all tests passed"
