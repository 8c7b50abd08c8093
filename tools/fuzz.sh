#!/usr/bin/env bash
# Builds the GIF viewer's fuzz target with clang and the sanitizers and runs it
# for the given number of seconds (default 60) from a fresh seed corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$top/build-fuzz"
"$top/tools/install-deps.sh" --fuzz
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDUVO_FUZZ=ON -DDUVO_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target gif_fuzzer gif_fuzz_seeds -j"$(nproc)"
rm -rf "$build/corpus" && mkdir -p "$build/corpus"
"$build/fuzz/gif_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  "$build/corpus" "$build/fuzz/seeds"
