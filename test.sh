#!/usr/bin/env bash
# Builds Quindar and runs the whole test suite (each test on a fresh embedded database).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
