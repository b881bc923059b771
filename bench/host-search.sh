#!/usr/bin/env bash
# Measures the host search on close among many windows, in a private virtual X server with the
# window manager of the end-to-end tests.
# Usage: bench/host-search.sh BUILD-DIR [BENCHMARK-OPTION...]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
exec /usr/bin/python3 -B "$(dirname "$0")/../tests/e2e/hueset_e2e.py" x-session \
    "$build/bench/hueset_bench" --benchmark_filter=HostSearch "$@"
