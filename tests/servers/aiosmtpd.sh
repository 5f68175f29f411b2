#!/usr/bin/env bash
# The mail server of the network tests: aiosmtpd (Debian's python3-aiosmtpd,
# run by Debian's own /usr/bin/python3) on 127.0.0.1 and a free port, with
# the messages it accepts, its log and its pid file inside one directory of
# the build tree (tests/servers/smtp_sink.py says what it keeps).
#   aiosmtpd.sh start <dir>   start the server, write its port to <dir>/ports
#   aiosmtpd.sh stop <dir>    stop it again
set -euo pipefail
# The server outlives this script: it must not keep any pipe of the caller.
for fd in /proc/$$/fd/*; do
    fd=${fd##*/}
    [ "$fd" -gt 2 ] 2>/dev/null && eval "exec $fd>&-" 2>/dev/null || true
done
cmd=${1:?start|stop}
dir=$(realpath -m "${2:?directory}")
PYTHON=${PYTHON:-/usr/bin/python3}
here=$(cd "$(dirname "$0")" && pwd)

running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

stop_server() {
    if [ -f "$dir/server.pid" ]; then
        pid=$(cat "$dir/server.pid")
        kill "$pid" >/dev/null 2>&1 || true
        for _ in $(seq 50); do
            running "$pid" || break
            sleep 0.1
        done
        kill -9 "$pid" >/dev/null 2>&1 || true
        rm -f "$dir/server.pid"
    fi
    rm -f "$dir/ports"
}

listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

case "$cmd" in
start)
    stop_server
    mkdir -p "$dir"
    rm -rf "$dir/mail"
    mkdir -p "$dir/mail"
    for attempt in $(seq 20); do
        port=$((20000 + (RANDOM * 7 + attempt * 151) % 40000))
        listening "$port" && continue
        "$PYTHON" "$here/smtp_sink.py" "$port" "$dir/mail" </dev/null >"$dir/server.log" 2>&1 &
        pid=$!
        for _ in $(seq 100); do
            listening "$port" && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null && listening "$port"; then
            echo "$pid" >"$dir/server.pid"
            printf 'smtp=%s\n' "$port" >"$dir/ports"
            echo "aiosmtpd on 127.0.0.1:$port, in $dir"
            exit 0
        fi
        kill "$pid" >/dev/null 2>&1 || true
        wait "$pid" 2>/dev/null || true
    done
    echo "aiosmtpd could not be started (see $dir/server.log)" >&2
    exit 1
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac
