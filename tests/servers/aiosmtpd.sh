#!/usr/bin/env bash
# The mail server of the network tests: aiosmtpd (Debian's python3-aiosmtpd,
# run by Debian's own /usr/bin/python3) on 127.0.0.1 and a free port, with
# the messages it accepts, its log and its pid file inside one directory of
# the build tree (tests/servers/smtp_sink.py says what it keeps).
#   aiosmtpd.sh start <dir>   start the server, write its port to <dir>/ports
#   aiosmtpd.sh stop <dir>    stop it again
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
server_command "$@"
PYTHON=${PYTHON:-/usr/bin/python3}
here=$(cd "$(dirname "$0")" && pwd)

case "$cmd" in
start)
    stop_server server.pid
    mkdir -p "$dir"
    rm -rf "$dir/mail"
    mkdir -p "$dir/mail"
    start_on_free_port smtp server.pid "$dir/server.log" 151 \
        "$PYTHON" "$here/smtp_sink.py" "{port}" "$dir/mail" ||
        cannot_start aiosmtpd "$dir/server.log"
    ;;
stop)
    stop_server server.pid
    ;;
*)
    usage ;;
esac
