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
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
server_command "$@"
APACHE=${APACHE:-/usr/sbin/apache2}
MODULES=/usr/lib/apache2/modules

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

# One start on $1.  A session of its own: Apache signals its whole process
# group when it shuts down, which must not reach the test runner.
launch() {
    write_config "$1"
    setsid "$APACHE" -f "$dir/apache.conf" -DFOREGROUND </dev/null >"$dir/apache.log" 2>&1 &
    pid=$!
    serves=("$1")
}

case "$cmd" in
start)
    stop_server apache.pid
    mkdir -p "$dir/www"
    chmod 755 "$dir" "$dir/www"
    start_on_free_ports 1 131 launch apache.pid ||
        cannot_start apache "$dir/apache.log and $dir/error.log"
    printf 'http=%s\n' "$port" >"$dir/ports"
    echo "apache on 127.0.0.1:$port, in $dir"
    ;;
stop)
    stop_server apache.pid
    ;;
*)
    usage ;;
esac
