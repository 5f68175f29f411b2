#!/usr/bin/env bash
# The misbehaving news, HTTP and Gopher servers of the network tests
# (tests/servers/hostile.py says what each does), run by Debian's
# /usr/bin/python3 on 127.0.0.1, with its log, ports and pid files inside
# one directory of the build tree.
#   hostile.sh start <dir>   start them, write their ports to <dir>/ports
#   hostile.sh stop <dir>    stop them again
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
close_inherited_fds
cmd=${1:?start|stop}
dir=$(realpath -m "${2:?directory}")
PYTHON=${PYTHON:-/usr/bin/python3}

# Started only when the process lives and every port it wrote answers.
answering() {
    local pid=$1 port
    running "$pid" && [ -s "$dir/ports" ] || return 1
    while IFS== read -r _ port; do
        listening "$port" || return 1
    done <"$dir/ports"
}

case "$cmd" in
start)
    stop_server server.pid
    mkdir -p "$dir"
    "$PYTHON" "$here/hostile.py" "$dir/ports" </dev/null >"$dir/server.log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        answering "$pid" && break
        running "$pid" || break
        sleep 0.1
    done
    if ! answering "$pid"; then
        kill "$pid" >/dev/null 2>&1 || true
        echo "the hostile servers could not be started (see $dir/server.log)" >&2
        exit 1
    fi
    echo "$pid" >"$dir/server.pid"
    echo "hostile servers on 127.0.0.1: $(tr '\n' ' ' <"$dir/ports")in $dir"
    ;;
stop)
    stop_server server.pid
    ;;
*)
    echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac
