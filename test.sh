#!/usr/bin/env bash
# Builds Quindar and runs the whole test suite (each test on a fresh embedded database).
#   ./test.sh             the normal build, in build/
#   ./test.sh --sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer, in
#                         build-sanitize/ (without the benchmarks)
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
"") ;;
--sanitize)
    export BUILD_DIR=${BUILD_DIR:-build-sanitize}
    export CMAKE_EXTRA_ARGS="-DQUINDAR_SANITIZE=ON -DQUINDAR_BENCH=OFF"
    # Leaks are not looked for: the embedded engine and Qt keep memory until the process ends.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ;;
*)
    echo "uso: $0 [--sanitize]" >&2
    exit 2
    ;;
esac
source tools/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
