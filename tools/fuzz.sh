#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a while: ./tools/fuzz.sh <target> [seconds]
# (targets: nfe numbers documents ini template). Needs clang and its libFuzzer
# (apt-get install clang libclang-rt-14-dev). New cases go to build-fuzz/corpus/<target>; a case
# that fails is written to build-fuzz/ and belongs, once fixed, in tests/fuzz/corpus/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?alvo: nfe numbers documents ini template}
seconds=${2:-300}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUINDAR_FUZZ=ON -DQUINDAR_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "${JOBS:-$(nproc)}" --target "fuzz_$target"
mkdir -p "build-fuzz/corpus/$target"
seeds=("tests/fuzz/corpus/$target")
[ "$target" = nfe ] && seeds+=(tests/fixtures/fiscal tests/fixtures/nfe)
cd build-fuzz
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
exec "./tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    "corpus/$target" "${seeds[@]/#/../}"
