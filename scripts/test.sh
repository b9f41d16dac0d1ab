#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the sanitizer build
# (AddressSanitizer and UndefinedBehaviorSanitizer), the threads test under ThreadSanitizer and a
# fixed run of each fuzz target. Each stage prints its time at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/build_common.sh
. scripts/fuzz_targets.sh
/usr/bin/python3 tools/magnetic_db/make_magnetic_data.py --if-missing
jobs=$(nproc)
# The peers and the data base are installed above: a test that finds one missing fails, not skips.
export TESSERA_REQUIRE_PEERS=1
# The fuzz stage's exploration: the same number of runs from the same seed on every machine.
fuzz_runs=${TESSERA_FUZZ_RUNS:-10000}
fuzz_seed=${TESSERA_FUZZ_SEED:-1}
# A stage's build is removed once it has passed when less than 25 GB stay free for the next one.
free_if_short() {
  local avail
  avail=$(df -Pk build | awk 'NR == 2 { print $4 }')
  if [ "$avail" -lt $((25 * 1024 * 1024)) ]; then echo "(disk short: removing $1)"; rm -rf "$1"; fi
}

stage "normal build"
# TESSERA_ODR_CHECK: the editor's tests link with LTO and -Werror=odr (two types of one name fail the build)
cmake -S . -B build/release -G Ninja "${tessera_flags[@]}" -DTESSERA_BENCH=ON -DTESSERA_LSQ_ORACLES=ON -DTESSERA_ODR_CHECK=ON >/dev/null
cmake --build build/release -j "$jobs"
stage "normal tests"
ctest --test-dir build/release -j "$jobs" --output-on-failure
free_if_short build/release

# The fuzz build needs no test result: it builds beside the sanitizer tests, whose programs keep few cores
# busy towards their end, at a lower priority so that the tests keep the cores they ask for. After it, the
# unoptimised build (-O0, what a developer debugs with) compiles every source, tests included, and runs the
# cycle's and the console's tests: only optimisation hides some faults of the vector kernels.
fuzz_build() {
  CXX=clang++ cmake -S . -B build/fuzz -G Ninja "${tessera_flags[@]}" -DTESSERA_FUZZ=ON -DTESSERA_TESTS=OFF >/dev/null
  nice -n 10 cmake --build build/fuzz -j "$jobs" --target fuzz_all
  local no_opt=("${tessera_flags[@]/-DCMAKE_BUILD_TYPE=RelWithDebInfo/-DCMAKE_BUILD_TYPE=Debug}")
  cmake -S . -B build/debug -G Ninja "${no_opt[@]}" -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
  nice -n 10 cmake --build build/debug -j "$jobs"
  # and the cycle's kernels run there as they do optimised (unflattened, a vector call across targets broke)
  nice -n 10 ctest --test-dir build/debug -R '^refine_(cycle|console)_' -j "$jobs" --output-on-failure
  rm -rf build/debug
}

stage "sanitizer build"
cmake -S . -B build/sanitize -G Ninja "${tessera_flags[@]}" -DTESSERA_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs" 
stage "sanitizer tests, with the fuzz and unoptimised builds beside them"
mkdir -p build/fuzz
fuzz_build >build/fuzz/build.log 2>&1 &
fuzz_build_pid=$!
sanitizer_status=0
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize -j "$jobs" --output-on-failure || sanitizer_status=$?
fuzz_build_status=0
wait "$fuzz_build_pid" || fuzz_build_status=$?
if [ "$sanitizer_status" != 0 ]; then exit "$sanitizer_status"; fi
if [ "$fuzz_build_status" != 0 ]; then tail -60 build/fuzz/build.log; echo "fuzz or unoptimised build failed"; exit 1; fi
free_if_short build/sanitize

stage "thread sanitizer build and tests (the threads test and the cycle's point loop on several threads)"
cmake -S . -B build/tsan -G Ninja "${tessera_flags[@]}" -DTESSERA_TSAN=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target threads_tests refine_cycle_tests
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/threads/threads_tests --gtest_brief=1
TSAN_OPTIONS=halt_on_error=1 build/tsan/refine/refine_cycle_tests --gtest_brief=1 --gtest_filter='RefinementCycles.*Thread*:CWEdgeCases.*Thread*:PatternPointLoop.*'
free_if_short build/tsan

stage "fuzz targets (their seeds and kept corpus, then ${fuzz_runs} runs each from seed ${fuzz_seed})"
# The verdict is the commit's: each target replays its seeds and the corpus kept in build/fuzz/corpus (which
# scripts/fuzz.sh fills), then explores a fixed number of runs from a fixed seed, starting from its seeds
# alone in a fixed order. Open-ended fuzzing by time is scripts/fuzz.sh.
mkdir -p build/fuzz/findings build/fuzz/lists
failed=0
running=()
report() {
  local name=$1 status=$2
  if [ "$status" = 0 ]; then echo "fuzz $name: no finding"
  else echo "fuzz $name: FINDING (build/fuzz/$name.log; the input is in build/fuzz/findings)"; tail -40 "build/fuzz/$name.log"; failed=1; fi
}
# One target: the replay, then the exploration. A slow input stops a run only past 10 times its limit,
# at least 30 s: the sanitizer build on a loaded core, not the input, makes up the rest.
# Each target runs in a scratch folder of its own, where it writes its files under names that do not
# change from run to run (TESSERA_FUZZ_SCRATCH, tests/support/fuzz_scratch.hpp), and without address
# randomisation. Without -use_cmp=0 the mutations would take the operands of the compares the target
# just made, among them addresses (std::string compares its data pointer with its own buffer) that move
# with the size of the environment and the arguments even without randomisation, and the process id:
# two runs of one target from one seed then explored differently.
fuzz_one() {
  local f=$PWD/$1 name=$2 limit=$3 list=$PWD/$4 runs=$5 timeout top=$PWD
  timeout=$((limit * 10 < 30 ? 30 : limit * 10))
  local common=(-timeout="$timeout" -rss_limit_mb=2048 -use_cmp=0 -artifact_prefix="$top/build/fuzz/findings/$name-")
  local fixed=()
  if command -v setarch >/dev/null 2>&1; then fixed=(setarch "$(uname -m)" -R); fi
  rm -rf "build/fuzz/scratch/$name" && mkdir -p "build/fuzz/scratch/$name"
  {
    cd "build/fuzz/scratch/$name" || return 1
    export TESSERA_FUZZ_SCRATCH=.
    if [ -d "$top/build/fuzz/corpus/$name" ]; then
      find "$top/build/fuzz/corpus/$name" -type f -print0 | LC_ALL=C sort -z |
        xargs -0 -r -n 500 "${fixed[@]}" "$f" "${common[@]}" || return 1
    fi
    local seeds=()
    if [ -s "$list" ]; then seeds=(-seed_inputs=@"$list"); fi
    "${fixed[@]}" "$f" "${common[@]}" -seed="$fuzz_seed" -runs="$runs" "${seeds[@]}"
  } >"build/fuzz/$name.log" 2>&1
}
for f in build/fuzz/fuzz/*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  fuzz_target_inputs "$name"
  list=build/fuzz/lists/$name
  fuzz_seed_files | sed "s|^|$PWD/|" | paste -sd, >"$list"
  # A slow target runs fewer inputs (fuzz/runs_<stem> beside its seeds), so that the stage keeps its time.
  runs=$fuzz_runs
  stem=${name#fuzz_}; stem=${stem#*_}
  for d in "${fuzz_seeds[@]}"; do
    if [ -f "$(dirname "$d")/runs_$stem" ]; then runs=$(cat "$(dirname "$d")/runs_$stem"); fi
  done
  # At most $jobs fuzzers at a time, each on a core of its own.
  if [ "${#running[@]}" -ge "$jobs" ]; then
    wait -n -p done_pid "${!running[@]}" && status=0 || status=$?
    report "${running[$done_pid]}" "$status"
    unset "running[$done_pid]"
  fi
  fuzz_one "$f" "$name" "$fuzz_limit" "$list" "$runs" &
  running[$!]=$name
done
while [ "${#running[@]}" -gt 0 ]; do
  wait -n -p done_pid "${!running[@]}" && status=0 || status=$?
  report "${running[$done_pid]}" "$status"
  unset "running[$done_pid]"
done
[ "$failed" = 0 ]
stage_end
echo "== all tests passed"
