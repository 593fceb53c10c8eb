#!/usr/bin/env bash
# Installs, builds and starts Vantorel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/vantorel
