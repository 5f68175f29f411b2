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
set +e
ctest --output-on-failure --no-tests=error -j 1 "$@"
rc=$?
set -e
if [ $rc -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
    # The full output of a failing program is long; what failed, and where,
    # comes last so that the tail of a run's log tells it.
    echo "=== what failed ==="
    # Each failed entry: its failed assertions and crashes, or the end of
    # its output when it printed none (a script's own message).
    awk '
        /^[0-9]+\/[0-9]+ Test: / { name = $3 }
        /^Output:$/ { n = 0; keep = ""; after = 0; inside = 1; next }
        /^<end of output>$/ { inside = 0; next }
        inside { lines[n++] = $0
                 if ($0 ~ /: Failure$|^\[  FAILED  \]|^\[  CRASH   \]/) { keep = keep "\n" $0; after = 6 }
                 else if (after > 0) { keep = keep "\n" $0; after-- } }
        /^Test Failed\.$/ { print "--- " name
                            if (keep != "") print substr(keep, 2)
                            else for (i = (n > 15 ? n - 15 : 0); i < n; i++) print lines[i] }
    ' Testing/Temporary/LastTest.log | head -200
fi
exit $rc
