#!/usr/bin/env bash
# Builds the fuzz targets (the GIF viewer and the MSX machine) with clang and
# the sanitizers and runs each for the given number of seconds (default 60)
# from a fresh copy of its seed corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$top/build-fuzz"
"$top/tools/install-deps.sh" --fuzz
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDUVO_FUZZ=ON -DDUVO_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target gif_fuzzer gif_fuzz_seeds msx_fuzzer msx_fuzz_seeds -j"$(nproc)"

fuzz() {
  local target=$1 seeds=$2
  rm -rf "$build/corpus/$target" && mkdir -p "$build/corpus/$target"
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    "$build/corpus/$target" "$build/fuzz/$seeds"
}
fuzz gif_fuzzer seeds
fuzz msx_fuzzer msx_seeds
