#!/usr/bin/env bash
# Runs the layout benchmark beside links2, w3m and lynx (-dump) on the same
# generated pages, on this machine, in one run, and prints the times and the
# ratios to links2 (each side the best of three runs).
#   bench/compare.sh [BUILD_DIR]            the full comparison (1 to 8 MB pages)
#   bench/compare.sh --small WINE_DIR EXE   one small page, as CI runs it: the
#                                           benchmark must finish and report
# The full run starts a Wine environment of its own in BUILD_DIR/bench.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

winpath() { echo "Z:${1//\//\\}"; }

# The benchmark's RESULT line for a page: total parse layout text peak.
bench() {
    local out
    out=$(wine "$exe" "$(winpath "$1")" "${@:2}" </dev/null 2>/dev/null | tr -d '\r') || {
        echo "benchmark failed on $1" >&2; return 1; }
    echo "$out" | sed -n 's/^RESULT total=\([^ ]*\) parse=\([^ ]*\) layout=\([^ ]*\) text=\([^ ]*\) peak=\([^ ]*\).*/\1 \2 \3 \4 \5/p'
}

# Seconds one command takes (the best of three), or "-" when it is missing.
timed() {
    command -v "$1" >/dev/null || { echo "-"; return; }
    local best="" s e t
    for _ in 1 2 3; do
        s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N)
        t=$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}

if [ "${1:-}" = "--small" ]; then
    wine_dir=${2:?wine directory}; exe=${3:?benchmark program}
    # shellcheck disable=SC1091
    source "$wine_dir/env"
    pages=$(mktemp -d)
    trap 'rm -rf "$pages"' EXIT
    for kind in mixed tables; do
        page=$("$here/makepages.sh" "$pages" "$kind" 20000)
        for mode in "" --incremental; do
            result=$(bench "$page" $mode)
            [ -n "$result" ] || { echo "no result for $page $mode" >&2; exit 1; }
            echo "$kind $mode: total parse layout text peak = $result"
        done
    done
    exit 0
fi

build=$(realpath -m "${1:-$top/build}")
exe=$build/layoutbench.exe
[ -f "$exe" ] || { echo "no $exe: build the project first" >&2; exit 1; }
work=$build/bench
mkdir -p "$work"
"$top/tests/wine-env.sh" start "$work/wine" >/dev/null
trap '"$top/tests/wine-env.sh" stop "$work/wine" >/dev/null 2>&1 || true' EXIT
# shellcheck disable=SC1091
source "$work/wine/env"

printf '%-24s %8s %8s %8s %8s %8s %7s %7s %7s %9s\n' page lumeret parse layout text \
    links2 w3m lynx ratio "peak/page"
for item in mixed:1000000 mixed:2000000 mixed:3500000 mixed:8000000 paragraphs:3500000 \
            small:3500000 tables:1000000 tables:3500000 incremental:3500000; do
    kind=${item%%:*}; size=${item#*:}; mode=""
    if [ "$kind" = incremental ]; then kind=mixed; mode=--incremental; fi
    page=$("$here/makepages.sh" "$work/pages" "$kind" "$size")
    read -r total parse layout text peak < <(bench "$page" $mode --repeat 3)
    links=$(timed links2 -dump "$page")
    w3m=$(timed w3m -dump "$page")
    lynx=$(timed lynx -dump "$page")
    ratio=$(awk -v a="$total" -v b="$links" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }')
    memory=$(awk -v p="$peak" -v s="$(stat -c %s "$page")" 'BEGIN { printf "%.1f", p / s }')
    printf '%-24s %8.3f %8.3f %8.3f %8.3f %8s %7s %7s %7s %9s\n' "$kind${mode:+-inc}-$size" \
        "$total" "$parse" "$layout" "$text" "$links" "$w3m" "$lynx" "$ratio" "$memory"
done
echo "lumeret: parse+build, layout at 80 body-font characters and plain text, in seconds"
echo "(the benchmark's own path, without Wine's start-up); the others: whole -dump runs."
