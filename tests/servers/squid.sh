#!/usr/bin/env bash
# The caching proxy of the proxy tests: a real squid on 127.0.0.1 with its
# configuration, logs and pid file inside one directory of the build tree.
#   squid.sh start <dir>   write the configuration, start squid on a free
#                          port, write it to <dir>/ports
#   squid.sh stop <dir>    stop it again
# It caches nothing, so that every request it passes on reaches the test
# server, and logs each request with the connection it came in on.
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
server_command "$@"
SQUID=${SQUID:-/usr/sbin/squid}

write_config() {
    local port=$1 user=$2
    cat >"$dir/squid.conf" <<CONF
http_port 127.0.0.1:$port
pid_filename $dir/run/squid.pid
cache_effective_user $user
logformat tests %>a:%>p %rm %ru %>Hs %Ss
access_log stdio:$dir/run/access.log tests
cache_log $dir/run/cache.log
cache_store_log none
strip_query_terms off
cache deny all
cache_mem 1 MB
coredump_dir $dir/run
netdb_filename none
visible_hostname lumeret-test-proxy
shutdown_lifetime 0 seconds
dns_nameservers 127.0.0.1
http_access allow localhost
http_access deny all
CONF
}

case "$cmd" in
start)
    stop_server squid.started
    pkill -9 -f "$SQUID -N -f $dir/squid.conf" >/dev/null 2>&1 || true
    [ -x "$SQUID" ] || { echo "squid is not installed (scripts/setup.sh)" >&2; exit 1; }
    # Run as root, squid changes to its own user, which must write the logs.
    user=$(id -un)
    [ "$(id -u)" = 0 ] && user=proxy
    rm -rf "$dir/run"
    mkdir -p "$dir/run"
    chmod 0777 "$dir/run"
    # The configuration names the port: write it for each port tried.
    start_on_free_port proxy squid.started "$dir/squid.log" 149 \
        "$(dirname "$0")/squid.sh" run "$dir" "{port}" "$user" ||
        cannot_start squid "$dir/squid.log and $dir/run/cache.log"
    ;;
run)
    # One start on the given port (from start): squid in the foreground.
    write_config "${3:?port}" "${4:?user}"
    exec "$SQUID" -N -f "$dir/squid.conf"
    ;;
stop)
    stop_server squid.started
    pkill -9 -f "$SQUID -N -f $dir/squid.conf" >/dev/null 2>&1 || true
    ;;
*)
    usage ;;
esac
