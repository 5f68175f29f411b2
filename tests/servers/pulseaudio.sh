#!/usr/bin/env bash
# The sound server of the media tests: a real PulseAudio daemon with one
# null sink (it consumes the samples in real time and plays nothing), its
# socket, home and runtime directories inside one directory of the build
# tree.
#   pulseaudio.sh start <dir>   start it; the socket is <dir>/native
#   pulseaudio.sh stop <dir>    stop it again
# Clients find it through PULSE_SERVER=unix:<dir>/native.
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
server_command "$@"
PULSEAUDIO=${PULSEAUDIO:-/usr/bin/pulseaudio}

case "$cmd" in
start)
    stop_server pulse.pid
    rm -f "$dir/native"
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
    if ! started_when "$pid" test -S "$dir/native"; then
        kill "$pid" >/dev/null 2>&1 || true
        cannot_start pulseaudio "$dir/pulse.log"
    fi
    echo "$pid" >"$dir/pulse.pid"
    echo "pulseaudio with a null sink on $dir/native"
    ;;
stop)
    stop_server pulse.pid
    rm -f "$dir/native"
    ;;
*)
    usage ;;
esac
