#!/usr/bin/env bash
# Sets up the machine, builds both programs and every test, and runs all tests
# under Wine.  Usage: scripts/test.sh [build-dir] [ctest arguments...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build}")
[ $# -gt 0 ] && shift
"$top/scripts/setup.sh"

# Whatever happens, no Wine or X server of this run is left behind.
trap '"$top/tests/wine-env.sh" stop "$build/wine" >/dev/null 2>&1 || true' EXIT

cmake -S "$top" -B "$build" -G Ninja -Wno-dev >"${TMPDIR:-/tmp}/cmake-configure.log" 2>&1 \
    || { cat "${TMPDIR:-/tmp}/cmake-configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure --no-tests=error -j 1 "$@"
