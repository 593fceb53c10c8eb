#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan into build-fuzz/ and runs each for a number of seconds:
#   bash scripts/fuzz.sh [seconds] [target...]     (60 seconds; every tests/fuzz/fuzz_*.cpp when none is named)
# A run starts from the seeds in tests/fuzz/corpus/<target>/ and keeps what it finds in build-fuzz/corpus/<target>/
# for the next run; an input that breaks a target is saved as build-fuzz/crash-<target>-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVANTOREL_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]/#/fuzz_}"

# Files that the targets write go to memory where it can be had: a synced write to disk per input is slow.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
# Absolute paths: a target may change its current directory.
root=$PWD
failed=()
for target in "${targets[@]}"; do
  found=$root/build-fuzz/corpus/$target
  mkdir -p "$found"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$root"/build-fuzz/tests/fuzz/fuzz_"$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$root"/build-fuzz/crash-"$target"- "$found" "$root"/tests/fuzz/corpus/"$target"; then
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
echo "every fuzz target ran ${seconds}s without a finding"
