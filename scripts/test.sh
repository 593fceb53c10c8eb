#!/usr/bin/env bash
# Installs, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/build.sh
ctest --test-dir build --output-on-failure --no-tests=error
# In CI, or when VANTOREL_FUZZ_SECONDS asks for it, each fuzz target runs for a while (half a minute in CI, which also runs the real browsers and sync tool).
if [ -n "${VANTOREL_FUZZ_SECONDS:-}" ] || [ "${CI:-}" = true ]; then
  bash scripts/fuzz.sh "${VANTOREL_FUZZ_SECONDS:-30}"
fi
