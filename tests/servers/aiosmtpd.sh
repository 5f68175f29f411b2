#!/usr/bin/env bash
# The mail server of the network tests: aiosmtpd (Debian's python3-aiosmtpd,
# run by Debian's own /usr/bin/python3) on 127.0.0.1 and a free port, with
# the messages it accepts, its log and its pid file inside one directory of
# the build tree (tests/servers/smtp_sink.py says what it keeps).
#   aiosmtpd.sh start <dir>   start the server, write its port to <dir>/ports
#   aiosmtpd.sh stop <dir>    stop it again
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
close_inherited_fds
cmd=${1:?start|stop}
dir=$(realpath -m "${2:?directory}")
PYTHON=${PYTHON:-/usr/bin/python3}
here=$(cd "$(dirname "$0")" && pwd)

case "$cmd" in
start)
    stop_server server.pid
    mkdir -p "$dir"
    rm -rf "$dir/mail"
    mkdir -p "$dir/mail"
    if ! start_on_free_port smtp server.pid "$dir/server.log" 151 \
        "$PYTHON" "$here/smtp_sink.py" "{port}" "$dir/mail"; then
        echo "aiosmtpd could not be started (see $dir/server.log)" >&2
        exit 1
    fi
    ;;
stop)
    stop_server server.pid
    ;;
*)
    echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac
