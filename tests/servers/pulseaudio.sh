#!/usr/bin/env bash
# The sound server of the media tests: a real PulseAudio daemon with one
# null sink (it consumes the samples in real time and plays nothing), its
# socket, home and runtime directories inside one directory of the build
# tree.
#   pulseaudio.sh start <dir>   start it; the socket is <dir>/native
#   pulseaudio.sh stop <dir>    stop it again
# Clients find it through PULSE_SERVER=unix:<dir>/native.
set -euo pipefail
# The daemon outlives this script: it must not keep any pipe of the caller.
for fd in /proc/$$/fd/*; do
    fd=${fd##*/}
    [ "$fd" -gt 2 ] 2>/dev/null && eval "exec $fd>&-" 2>/dev/null || true
done
cmd=${1:?start|stop}
dir=$(realpath -m "${2:?directory}")
PULSEAUDIO=${PULSEAUDIO:-/usr/bin/pulseaudio}

running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

stop_server() {
    if [ -f "$dir/pulse.pid" ]; then
        pid=$(cat "$dir/pulse.pid")
        kill "$pid" >/dev/null 2>&1 || true
        for _ in $(seq 50); do
            running "$pid" || break
            sleep 0.1
        done
        kill -9 "$pid" >/dev/null 2>&1 || true
        rm -f "$dir/pulse.pid"
    fi
    rm -f "$dir/native"
}

case "$cmd" in
start)
    stop_server
    mkdir -p "$dir/home" "$dir/runtime"
    chmod 700 "$dir/runtime"
    # No client of the run may start a daemon of its own.
    printf 'autospawn = no\n' >"$dir/client.conf"
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" PULSE_CLIENTCONFIG="$dir/client.conf" \
        "$PULSEAUDIO" --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
        --disallow-module-loading --log-target=stderr \
        --load="module-null-sink sink_name=nullsink" \
        --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        </dev/null >"$dir/pulse.log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        [ -S "$dir/native" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && [ -S "$dir/native" ]; then
        echo "$pid" >"$dir/pulse.pid"
        echo "pulseaudio with a null sink on $dir/native"
        exit 0
    fi
    kill "$pid" >/dev/null 2>&1 || true
    echo "pulseaudio could not be started (see $dir/pulse.log)" >&2
    exit 1
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac
