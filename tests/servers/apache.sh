#!/usr/bin/env bash
# The image-map server of the editor's tests: a real Apache with its
# image-map module on 127.0.0.1, with its configuration, logs, pid file and
# document root (www/, where the tests put the maps they write) inside one
# directory of the build tree.
#   apache.sh start <dir>   write the configuration, start Apache on a free
#                           port, write it to <dir>/ports ("http=<port>")
#   apache.sh stop <dir>    stop it again
# Every "*.map" file below www/ is served as an NCSA image map: a request
# "/name.map?x,y" answers with a redirect to the URL of the point.
set -euo pipefail
# Apache outlives this script: it must not keep any pipe of the caller.
for fd in /proc/$$/fd/*; do
    fd=${fd##*/}
    [ "$fd" -gt 2 ] 2>/dev/null && eval "exec $fd>&-" 2>/dev/null || true
done
cmd=${1:?start|stop}
dir=$(realpath -m "${2:?directory}")
APACHE=${APACHE:-/usr/sbin/apache2}
MODULES=/usr/lib/apache2/modules

running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

stop_server() {
    if [ -f "$dir/apache.pid" ]; then
        pid=$(cat "$dir/apache.pid")
        kill "$pid" >/dev/null 2>&1 || true
        for _ in $(seq 50); do
            running "$pid" || break
            sleep 0.1
        done
        kill -9 "$pid" >/dev/null 2>&1 || true
        rm -f "$dir/apache.pid"
    fi
    rm -f "$dir/ports"
}

write_config() {
    local http=$1 user=""
    # Started by root, Apache serves as an ordinary user.
    if [ "$(id -u)" = 0 ]; then
        user="User www-data
Group www-data"
    fi
    cat >"$dir/apache.conf" <<CONF
ServerRoot "$dir"
ServerName 127.0.0.1
Listen 127.0.0.1:$http
LoadModule mpm_prefork_module $MODULES/mod_mpm_prefork.so
LoadModule authz_core_module $MODULES/mod_authz_core.so
LoadModule mime_module $MODULES/mod_mime.so
LoadModule imagemap_module $MODULES/mod_imagemap.so
$user
StartServers 1
MinSpareServers 1
MaxSpareServers 2
PidFile "$dir/apache.pid"
ErrorLog "$dir/error.log"
LogLevel warn
Mutex file:$dir
DefaultRuntimeDir "$dir"
TypesConfig /dev/null
DocumentRoot "$dir/www"
<Directory "$dir/www">
    Require all granted
    AddHandler imap-file map
    ImapMenu none
    ImapDefault nocontent
</Directory>
CONF
}

listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

case "$cmd" in
start)
    stop_server
    mkdir -p "$dir/www"
    chmod 755 "$dir" "$dir/www"
    for attempt in $(seq 20); do
        http=$((20000 + (RANDOM * 7 + attempt * 131) % 40000))
        listening "$http" && continue
        write_config "$http"
        # A session of its own: Apache signals its whole process group when
        # it shuts down, which must not reach the test runner.
        setsid "$APACHE" -f "$dir/apache.conf" -DFOREGROUND </dev/null >"$dir/apache.log" 2>&1 &
        pid=$!
        for _ in $(seq 50); do
            listening "$http" && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null && listening "$http"; then
            echo "$pid" >"$dir/apache.pid"
            printf 'http=%s\n' "$http" >"$dir/ports"
            echo "apache on 127.0.0.1:$http, in $dir"
            exit 0
        fi
        kill "$pid" >/dev/null 2>&1 || true
        wait "$pid" 2>/dev/null || true
    done
    echo "apache could not be started (see $dir/apache.log and $dir/error.log)" >&2
    exit 1
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac
