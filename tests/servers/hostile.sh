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
server_command "$@"
PYTHON=${PYTHON:-/usr/bin/python3}

# Whether every port the servers wrote answers.
answering() {
    local port
    [ -s "$dir/ports" ] || return 1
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
    if ! started_when "$pid" answering; then
        kill "$pid" >/dev/null 2>&1 || true
        cannot_start "the hostile servers" "$dir/server.log"
    fi
    echo "$pid" >"$dir/server.pid"
    echo "hostile servers on 127.0.0.1: $(tr '\n' ' ' <"$dir/ports")in $dir"
    ;;
stop)
    stop_server server.pid
    ;;
*)
    usage ;;
esac
