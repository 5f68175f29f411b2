#!/usr/bin/env bash
# The browser's network and picture paths beside native tools, measured in
# one run on this machine:
#   - an HTTP/1.0 download from nginx on 127.0.0.1 into a file, against curl;
#   - a page of 50 inline pictures over kept-alive connections;
#   - a progressive JPEG fed in 4 KB blocks against its whole-file decode,
#     a baseline JPEG against djpeg, a GIF against gif2rgb.
# Usage: bench/net-bench.sh [build-dir] [MiB]   (default 256 MiB)
# Inside a test run (CI runs it once on small inputs) it uses the run's Wine
# environment and nginx, named by BENCH_WINE_DIR and BENCH_NGINX_DIR;
# otherwise it starts its own and stops them at the end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build}")
mib=${2:-256}
work="$build/bench-net"
mkdir -p "$work"
wine_dir=${BENCH_WINE_DIR:-$work/wine}
nginx_dir=${BENCH_NGINX_DIR:-$work/nginx}
cleanup() {
    rm -rf "$nginx_dir/www/pics" "$nginx_dir/www/download.bin"
    [ -n "${BENCH_NGINX_DIR:-}" ] || "$top/tests/servers/nginx.sh" stop "$nginx_dir" >/dev/null 2>&1 || true
    [ -n "${BENCH_WINE_DIR:-}" ] || "$top/tests/wine-env.sh" stop "$wine_dir" >/dev/null 2>&1 || true
}
trap cleanup EXIT
[ -n "${BENCH_NGINX_DIR:-}" ] || "$top/tests/servers/nginx.sh" start "$nginx_dir" >/dev/null
[ -n "${BENCH_WINE_DIR:-}" ] || "$top/tests/wine-env.sh" start "$wine_dir" >/dev/null
# shellcheck disable=SC1091
source "$wine_dir/env"
port=$(sed -n 's/^http=//p' "$nginx_dir/ports")
www="$nginx_dir/www"
head -c $((mib * 1024 * 1024)) /dev/urandom >"$www/download.bin"
url="http://127.0.0.1:$port/download.bin"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

# curl's best of three, to a file like the browser.
best=""
for _ in 1 2 3; do
    t=$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url")
    best=$(awk -v a="$t" -v b="${best:-1e9}" 'BEGIN { print (a < b) ? a : b }')
done
cmp -s "$www/download.bin" "$work/curl.bin" || { echo "curl's copy differs" >&2; exit 1; }
line=$(wine "$build/netbench.exe" download "$url" "Z:$work/browser.bin" | tr -d '\r')
ours=$(echo "$line" | awk '{ print $2 }')
cmp -s "$www/download.bin" "$work/browser.bin" || { echo "the browser's copy differs" >&2; exit 1; }
mibs() { awk -v s="$1" -v m="$mib" 'BEGIN { if (s > 0) printf "%.1f", m / s; else print "n/a" }'; }
echo "download ${mib} MiB: browser ${ours}s ($(mibs "$ours") MiB/s), curl ${best}s ($(mibs "$best") MiB/s), share of curl's throughput $(ratio "$best" "$ours")"
rm -f "$www/download.bin" "$work/curl.bin" "$work/browser.bin"

# A page of 50 inline pictures (about 1.3 MB), fetched over kept-alive
# connections into an open window, against curl fetching the same 51
# addresses one by one over one connection (the median of three runs each).
mkdir -p "$www/pics"
page="$www/pics/page.html"
echo '<html><head><title>Fifty pictures</title></head><body>' >"$page"
convert -size 152x152 xc:gray +noise Random "$www/pics/p1.gif"
addresses=("http://127.0.0.1:$port/pics/page.html")
for i in $(seq 1 50); do
    [ "$i" = 1 ] || cp "$www/pics/p1.gif" "$www/pics/p$i.gif"
    echo "<img src=\"p$i.gif\" width=152 height=152>" >>"$page"
    addresses+=("http://127.0.0.1:$port/pics/p$i.gif")
done
echo '</body></html>' >>"$page"
echo '<html><body>Ready</body></html>' >"$work/first.html"
first="file:///Z:${work}/first.html"
median() { sort -n | sed -n 2p; }
curl_args=()
for a in "${addresses[@]}"; do curl_args+=(-o /dev/null "$a"); done
# curl, the browser and a plain socket loop take turns, so that all meet the
# machine alike.
paths=()
for a in "${addresses[@]}"; do paths+=("/${a#http://*/}"); done
runs=(); curl_runs=(); plain_runs=()
for _ in 1 2 3; do
    plain_runs+=("$(wine "$build/netbench.exe" plain "$port" "${paths[@]}" | tr -d '\r' | awk '{ print $2 }')")
    s=$(date +%s.%N); curl -s "${curl_args[@]}"; e=$(date +%s.%N)
    curl_runs+=("$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.4f", e - s }')")
    log_start=$(wc -l <"$nginx_dir/access.log")
    line=$(wine "$build/netbench.exe" page "http://127.0.0.1:$port/pics/page.html" "$first" | tr -d '\r')
    [ "$(echo "$line" | awk '{ print $3 }')" = 50 ] || { echo "not every picture loaded: $line" >&2; exit 1; }
    runs+=("$(echo "$line" | awk '{ print $2 }')")
done
curl_page=$(printf '%s\n' "${curl_runs[@]}" | median)
plain_page=$(printf '%s\n' "${plain_runs[@]}" | median)
ours=$(printf '%s\n' "${runs[@]}" | median)
seen=$(tail -n +$((log_start + 1)) "$nginx_dir/access.log" | grep -E '"GET /pics/' || true)
connections=$(echo "$seen" | awk 'NF { print $1 }' | sort -u | wc -l)
requests=$(echo "$seen" | grep -c . || true)
echo "page of 50 pictures: ${ours}s, $requests requests over $connections connections; curl ${curl_page}s for the same 51 one by one, ratio $(ratio "$ours" "$curl_page") (at most 1.5)"
# What no browser under this Wine can go below: the same requests by a plain
# blocking socket loop, and the fifty pictures' decoding alone.
decode=$(wine "$build/netbench.exe" gif "Z:$www/pics/p1.gif" | tr -d '\r' | awk '{ printf "%.4f", $2 * 50 }')
echo "  the same 51 requests by a plain socket loop under this Wine: ${plain_page}s; the 50 pictures' decoding alone: ${decode}s"

# Pictures: made here by Debian's tools from one noisy gradient.
pics="$work/pictures"
mkdir -p "$pics"
size=${PICTURE_SIZE:-2048}
convert -size "${size}x${size}" gradient:blue-yellow -attenuate 0.3 +noise Gaussian "ppm:$pics/src.ppm"
cjpeg -progressive -quality 85 "$pics/src.ppm" >"$pics/progressive.jpg"
cjpeg -quality 85 "$pics/src.ppm" >"$pics/baseline.jpg"
convert "$pics/src.ppm" -colors 256 "$pics/picture.gif"

# The best of five wall-clock runs of a native tool, less its start-up.
native() {
    local best=9 start end t
    for _ in 1 2 3 4 5; do
        start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N)
        t=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
        best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (a < b) ? a : b }')
    done
    echo "$best"
}
startup=$(native djpeg -outfile /dev/null /dev/null)
value() { tr -d '\r' | awk -v k="$1" '$1 == k { print $2 }'; }
prog=$(wine "$build/netbench.exe" jpeg "Z:$pics/progressive.jpg" 4096)
base=$(wine "$build/netbench.exe" jpeg "Z:$pics/baseline.jpg" 4096)
gif=$(wine "$build/netbench.exe" gif "Z:$pics/picture.gif")
pw=$(echo "$prog" | value jpeg-whole); pb=$(echo "$prog" | value jpeg-blocks)
bw=$(echo "$base" | value jpeg-whole); gw=$(echo "$gif" | value gif-whole)
dj=$(awk -v a="$(native djpeg -dct fast -outfile /dev/null "$pics/baseline.jpg")" -v s="$startup" 'BEGIN { print a - s }')
g2=$(awk -v a="$(native gif2rgb -o /dev/null "$pics/picture.gif")" -v s="$startup" 'BEGIN { print a - s }')
echo "progressive JPEG ${size}x${size} in 4 KB blocks: ${pb}s, whole file ${pw}s, ratio $(ratio "$pb" "$pw") (at most 2)"
echo "baseline JPEG: ${bw}s, djpeg ${dj}s, ratio $(ratio "$bw" "$dj") (at most 1.5)"
echo "GIF: ${gw}s, gif2rgb ${g2}s, ratio $(ratio "$gw" "$g2") (below 1 is faster)"
