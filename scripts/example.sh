#!/usr/bin/env bash
# Builds the suite and runs its main job on a shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
/usr/bin/python3 tools/magnetic_db/make_magnetic_data.py --if-missing
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
# The console calculator on rutile, driven by a file of answers (it logs the session in Quorrel.log).
cd examples/quorrel
../../build/release/tools/quorrel < session.txt
