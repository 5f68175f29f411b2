#!/usr/bin/env bash
# Runs one Windows test executable under the run's Wine environment.
# Usage: wine-test.sh <wine-dir> <program.exe> [arguments]
# The output goes through a file: a program that a test started and left
# running (after a crash, say) must not hold ctest's pipe open, or the run
# would wait for it for ever.  Such programs of this prefix are ended when
# the test executable has.
set -euo pipefail
dir=${1:?wine directory}; shift
if [ ! -f "$dir/env" ]; then
    echo "wine environment not started (run the wine_start test first)" >&2
    exit 1
fi
# shellcheck disable=SC1091
source "$dir/env"
out=$(mktemp "$dir/output.XXXXXX")
trap 'rm -f "$out"' EXIT
set +e
wine "$@" </dev/null >"$out" 2>&1
rc=$?
set -e
cat "$out"

# The programs the tests start: the browser, the editor, and the test
# programs themselves, in this prefix only.
left=()
for proc in /proc/[0-9]*; do
    { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    { tr '\0' ' ' <"$proc/cmdline"; } 2>/dev/null | grep -qiE '(lumeret|tessary|_tests)\.exe' || continue
    left+=("${proc#/proc/}")
done
if [ ${#left[@]} -gt 0 ]; then
    echo "wine-test.sh: ending programs left running: ${left[*]}" >&2
    kill -9 "${left[@]}" 2>/dev/null || true
fi
exit $rc
