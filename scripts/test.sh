#!/usr/bin/env bash
# Installs what is needed, builds Hueset and runs every test: the normal build
# (unit, widget and end-to-end tests), then the unit and widget tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows platform layer under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHUESET_SANITIZE=ON -DHUESET_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -LE e2e)

# The Windows platform layer, cross-built and run under Wine; skipped, with a word, without them.
bash scripts/wine-tests.sh build-win32
