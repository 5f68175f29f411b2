#!/usr/bin/env bash
# The Gopher server of the network tests: a real gophernicus on 127.0.0.1,
# one process per connection as its inetd-style design wants, started by
# socat listening on a free port; its root, logs and pid file inside one
# directory of the build tree.
#   gophernicus.sh start <dir>   write the gopher root, start the server,
#                                write its port to <dir>/ports
#   gophernicus.sh stop <dir>    stop it again
# The root menu holds an item of every type the browser tells apart, a
# sub-menu, files of several kinds and a search script that answers with a
# menu naming the words it was sent.
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
server_command "$@"
GOPHERNICUS=${GOPHERNICUS:-/usr/sbin/gophernicus}
SOCAT=${SOCAT:-/usr/bin/socat}

write_root() {
    local port=$1 root="$dir/root" tab=$'\t' e=$'\351'
    rm -rf "$root"
    mkdir -p "$root/docs" "$root/cgi-bin" "$root/files"
    printf 'About this server.\r\nSecond line.\r\n' >"$root/about.txt"
    printf 'inner text\n' >"$root/docs/inner.txt"
    printf '<html><head><title>Gopher page</title></head><body><p>hypertext</p></body></html>\n' >"$root/files/page.html"
    printf 'GIF89a\001\000\001\000\200\000\000\000\000\000\377\377\377!\371\004\001\000\000\000\000,\000\000\000\000\001\000\001\000\000\002\002D\001\000;' >"$root/files/dot.gif"
    # Text the server would send with CR LF line ends is stored so.
    printf '(This file must be converted with BinHex 4.0)\r\n:abc:\r\n' >"$root/files/archive.hqx"
    printf 'begin 644 x\r\n#86)C\r\n`\r\nend\r\n' >"$root/files/x.uue"
    printf '.snd\000\000\000\030' >"$root/files/tone.au"
    printf 'PK\003\004binary\377\000data' >"$root/files/archive.zip"
    cat >"$root/gophermap" <<MAP
iWelcome to the test server${tab}fake${tab}(NULL)${tab}0
0About this server${tab}/about.txt${tab}127.0.0.1${tab}$port
1Documents${tab}/docs${tab}127.0.0.1${tab}$port
7Search the server${tab}/cgi-bin/search${tab}127.0.0.1${tab}$port
2Phone book${tab}${tab}127.0.0.1${tab}$port
hA page${tab}/files/page.html${tab}127.0.0.1${tab}$port
IA picture${tab}/files/dot.gif${tab}127.0.0.1${tab}$port
gA GIF${tab}/files/dot.gif${tab}127.0.0.1${tab}$port
sA sound${tab}/files/tone.au${tab}127.0.0.1${tab}$port
4A BinHex file${tab}/files/archive.hqx${tab}127.0.0.1${tab}$port
6A uuencoded file${tab}/files/x.uue${tab}127.0.0.1${tab}$port
5An archive${tab}/files/archive.zip${tab}127.0.0.1${tab}$port
9A binary${tab}/files/archive.zip${tab}127.0.0.1${tab}$port
8A terminal${tab}guest${tab}127.0.0.1${tab}23
8Another terminal${tab}${tab}127.0.0.1${tab}23
TA mainframe${tab}${tab}127.0.0.1${tab}23
wA web page${tab}http://127.0.0.1/page.html${tab}127.0.0.1${tab}$port
1Port zero${tab}/docs${tab}127.0.0.1${tab}0
0Odd name${tab}/a b/caf${e}${tab}127.0.0.1${tab}$port
3An error${tab}error${tab}error.host${tab}1
A line without any tab
MAP
    cat >"$root/docs/gophermap" <<MAP
0Inner text${tab}/docs/inner.txt${tab}127.0.0.1${tab}$port
MAP
    cat >"$root/cgi-bin/search" <<'SCRIPT'
#!/bin/sh
printf '0Found [%s]\t/about.txt\t127.0.0.1\t%s\r\n' "$QUERY_STRING" "$SERVER_PORT"
printf '0Second hit\t/docs/inner.txt\t127.0.0.1\t%s\r\n' "$SERVER_PORT"
SCRIPT
    chmod -R a+rX,go-w "$root"
    chmod 755 "$root/cgi-bin/search"
}

# One start on $1: socat takes the connections and runs a server for each.
launch() {
    write_root "$1"
    local server="$GOPHERNICUS -h 127.0.0.1 -p $1 -r $dir/root -nr -ns -nv -nf -nh -nd -nu -l $dir/access.log"
    "$SOCAT" "TCP-LISTEN:$1,bind=127.0.0.1,reuseaddr,fork" "EXEC:$server" \
        </dev/null >"$dir/socat.log" 2>&1 &
    pid=$!
    serves=("$1")
}

case "$cmd" in
start)
    stop_server socat.pid
    mkdir -p "$dir"
    start_on_free_ports 1 139 launch socat.pid || cannot_start gophernicus "$dir/socat.log"
    printf 'gopher=%s\n' "$port" >"$dir/ports"
    echo "gophernicus on 127.0.0.1:$port, in $dir"
    ;;
stop)
    stop_server socat.pid
    ;;
*)
    usage ;;
esac
