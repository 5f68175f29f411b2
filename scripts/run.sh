#!/usr/bin/env bash
# Sets up the machine, builds both programs and starts the browser under Wine.
# Usage: scripts/run.sh [URL or file]        (the editor: RUN=tessary scripts/run.sh)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
"$top/scripts/setup.sh"
cmake -S "$top" -B "$build" -G Ninja -Wno-dev -DBUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

export WINEPREFIX=$build/wine-run WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ "$(cat "$WINEPREFIX/.ready" 2>/dev/null)" != "$(sed -n 's/^PREFIX_VERSION=//p' "$top/tests/wine-env.sh")" ]; then
    # Same prefix settings as the tests use, in a prefix of its own.
    "$top/tests/wine-env.sh" start "$build/wine-run-env" >/dev/null
    "$top/tests/wine-env.sh" stop "$build/wine-run-env" >/dev/null
    rm -rf "$WINEPREFIX" && mv "$build/wine-run-env/prefix" "$WINEPREFIX"
fi
if [ -z "${DISPLAY:-}" ]; then
    # No display on this machine: give the program one of its own.
    n=99; while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$build/xvfb-run.log" 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    export DISPLAY=":$n"
    sleep 1
    echo "no DISPLAY set: running on Xvfb display $DISPLAY"
fi
program=${RUN:-lumeret}
# A file named by its Unix path is handed over as the Windows path Wine
# gives it; anything else (a URL) as it is.
args=()
for a in "$@"; do
    if [ -e "$a" ]; then a=$(winepath -w "$(realpath "$a")" 2>/dev/null); fi
    args+=("$a")
done
echo "starting $program.exe"
wine "$build/$program.exe" "${args[@]}"
