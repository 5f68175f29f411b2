#!/usr/bin/env bash
# Runs the layout benchmark beside links2 (-dump) on the same generated pages,
# on this machine, in one run, and prints for every kind of page the times at
# 1, 2 and 4 times its size, the ratio to links2, the growth from 1 to 4
# times, and the peak memory as a multiple of the page (each figure the
# median of BENCH_ROUNDS rounds, 5 by default, that take the sizes in turns:
# the machine may be shared).
#   bench/compare.sh [BUILD_DIR] [KIND...]  the full comparison (every kind,
#                                           or the ones named)
#   bench/compare.sh --small WINE_DIR EXE   one small page, as CI runs it: the
#                                           benchmark must finish and report
# The full run starts a Wine environment of its own in BUILD_DIR/bench.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)

winpath() { echo "Z:${1//\//\\}"; }

# Both sides run on one processor (BENCH_CPU, 1 by default): left to move
# between the processors of a shared machine, the same run takes one and a
# half times as long now and then.
pin=()
if command -v taskset >/dev/null && [ "$(nproc)" -gt 1 ]; then
    pin=(taskset -c "${BENCH_CPU:-1}")
fi

# The benchmark's RESULT line for a page: total parse layout text peak.
bench() {
    local out
    out=$("${pin[@]}" wine "$exe" "$(winpath "$1")" "${@:2}" </dev/null 2>/dev/null | tr -d '\r') || {
        echo "benchmark failed on $1" >&2; return 1; }
    echo "$out" | sed -n 's/^RESULT total=\([^ ]*\) parse=\([^ ]*\) layout=\([^ ]*\) text=\([^ ]*\) peak=\([^ ]*\).*/\1 \2 \3 \4 \5/p'
}

# Seconds one run of links2 takes, or "-" when it is missing.
once() {
    local s e
    command -v links2 >/dev/null || { echo "-"; return; }
    s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N)
    awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }'
}

if [ "${1:-}" = "--small" ]; then
    wine_dir=${2:?wine directory}; exe=${3:?benchmark program}
    # shellcheck disable=SC1091
    source "$wine_dir/env"
    pages=$(mktemp -d)
    trap 'rm -rf "$pages"' EXIT
    for kind in mixed tables pictures lists forms; do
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
shift || true
exe=$build/layoutbench.exe
[ -f "$exe" ] || { echo "no $exe: build the project first" >&2; exit 1; }
work=$build/bench
mkdir -p "$work"
"$top/tests/wine-env.sh" start "$work/wine" >/dev/null
trap '"$top/tests/wine-env.sh" stop "$work/wine" >/dev/null 2>&1 || true' EXIT
# shellcheck disable=SC1091
source "$work/wine/env"

# Each kind at its size once (the 1x page): 3,000 small tables make 1 MB,
# 5,000 pictures 325 KB, 74 check boxes 26 KB; the mixed page at 4x is the
# 3.5 MB page, paragraphs at 4x the 2 MB paragraph page.
kinds=${*:-"mixed:875000 paragraphs:500000 small:875000 tables:1000000 pictures:325000 lists:620000 forms:26000 incremental:875000"}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }'; }
printf '%-20s %8s %8s %8s %8s %8s %7s %9s %7s\n' page lumeret parse layout text links2 ratio \
    "peak/page" growth
# The three sizes of a kind are measured in turns, round after round, and
# each figure is the median of its rounds: a shared machine that slows down
# for a while then slows every size alike instead of one of them.
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
rounds=${BENCH_ROUNDS:-5}
for item in $kinds; do
    kind=${item%%:*}; base=${item#*:}; mode=""
    if [ "$kind" = incremental ]; then kind=mixed; mode=--incremental; fi
    declare -A totals=() parses=() layouts=() texts=() peaks=() links=() pages=()
    for times in 1 2 4; do
        pages[$times]=$("$here/makepages.sh" "$work/pages" "$kind" $((base * times)))
    done
    for _ in $(seq "$rounds"); do
        for times in 1 2 4; do
            read -r total parse layout text peak < <(bench "${pages[$times]}" $mode)
            totals[$times]+=" $total"; parses[$times]+=" $parse"; layouts[$times]+=" $layout"
            texts[$times]+=" $text"; peaks[$times]+=" $peak"
            links[$times]+=" $(once "${pin[@]}" links2 -dump "${pages[$times]}")"
        done
    done
    first=""
    for times in 1 2 4; do
        page=${pages[$times]}
        total=$(echo "${totals[$times]}" | median)
        link=$(echo "${links[$times]}" | median)
        memory=$(awk -v p="$(echo "${peaks[$times]}" | median)" -v s="$(stat -c %s "$page")" \
            'BEGIN { printf "%.1f", p / s }')
        [ -n "$first" ] || first=$total
        printf '%-20s %8.3f %8.3f %8.3f %8.3f %8s %7s %9s %7s\n' "$kind${mode:+-inc}-$((base * times))" \
            "$total" "$(echo "${parses[$times]}" | median)" "$(echo "${layouts[$times]}" | median)" \
            "$(echo "${texts[$times]}" | median)" "$link" "$(ratio "$total" "$link")" "$memory" \
            "$(ratio "$total" "$first")"
    done
    unset totals parses layouts texts peaks links pages
done
echo "lumeret: parse+build, layout at 80 body-font characters and plain text, in seconds"
echo "(the benchmark's own path, without Wine's start-up); links2: whole -dump runs."
echo "peak/page: the most memory the page took beyond an empty page, over its size;"
echo "growth: the time over the time of the same kind at its first size."
