#!/usr/bin/env bash
# Builds the benchmark and runs it headless; arguments pick jobs by words of their names ("open", "20000 links").
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
    bash scripts/install-deps.sh test
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j2 --target bench_vantorel
QT_QPA_PLATFORM=offscreen ./build/bench/bench_vantorel "$@"
