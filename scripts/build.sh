#!/usr/bin/env bash
# Installs what building needs and builds into build/: everything, or the targets given (e.g. --target vantorel).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 "$@"
