#!/usr/bin/env bash
# The web server of the network tests: a real nginx on 127.0.0.1, with its
# configuration, document root, logs and pid file inside one directory of
# the build tree.
#   nginx.sh start <dir>   write the documents and the configuration, start
#                          nginx on free ports, write them to <dir>/ports
#   nginx.sh stop <dir>    stop it again
# The HTTP server serves the documents, redirects, errors and a POST echo;
# a few raw TCP servers answer every connection with one fixed reply and
# close, standing in for servers that misbehave.
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
server_command "$@"
NGINX=${NGINX:-/usr/sbin/nginx}
MODULES=/usr/lib/nginx/modules

write_documents() {
    local www="$dir/www"
    rm -rf "$www"
    mkdir -p "$www/dir"
    printf '<html><head><title>Test page</title></head><body><p>Hello from the test server.</p></body></html>\n' >"$www/page.html"
    printf 'Second page.\n' >"$www/other.html"
    printf 'plain text\r\nline two\r\n' >"$www/plain.txt"
    printf '<html><body>index</body></html>\n' >"$www/dir/index.html"
    # A page larger than several receive buffers, with numbered lines.
    seq 1 40000 | awk '{ printf "line %05d of the big page\n", $1 }' >"$www/big.html"
    # The form pages of the form tests post to /form, which records every
    # request line, content type and body in form.log; btn.gif is a 40 x 20 picture for
    # an image input.
    printf 'GIF87a(\0\24\0\360\0\0\60\140\300\0\0\0,\0\0\0\0(\0\24\0\0\2\32\204\217\251\313\355\17\243\234\264\332\213\263\336\274\373\17\206\342H\226\346\211\246\352\212\25\0;' >"$www/btn.gif"
    # A fixed date, so that tests can compare Last-Modified.
    touch -d '1994-11-06 08:49:37 UTC' "$www/page.html"
}

write_config() {
    local http=$1 raw=$2
    cat >"$dir/nginx.conf" <<CONF
load_module $MODULES/ngx_http_echo_module.so;
load_module $MODULES/ngx_stream_module.so;
daemon off;
master_process off;
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/error.log info;
events { worker_connections 64; }
http {
    types { text/html html; text/plain txt; image/gif gif; }
    default_type application/octet-stream;
    client_body_temp_path $dir/tmp/body;
    proxy_temp_path $dir/tmp/proxy;
    fastcgi_temp_path $dir/tmp/fastcgi;
    uwsgi_temp_path $dir/tmp/uwsgi;
    scgi_temp_path $dir/tmp/scgi;
    log_format tests '\$connection \$connection_requests "\$request" \$status';
    log_format form '"\$request" \$content_type [\$request_body]';
    access_log $dir/access.log tests;
    keepalive_timeout 30;
    server {
        listen 127.0.0.1:$http;
        server_name 127.0.0.1;
        root $dir/www;
        location = /moved { return 301 /page.html; }
        location = /found { return 302 http://127.0.0.1:$http/other.html; }
        location = /loop { return 302 http://127.0.0.1:$http/loop; }
        location = /to-file { return 302 file:///C:/windows/win.ini; }
        location = /to-telnet { return 301 "TELNET://127.0.0.1/"; }
        location = /to-mail { return 302 mailto:someone@127.0.0.1; }
        location = /forbidden { return 403; }
        location = /empty { return 204; }
        location = /broken { return 500; }
        location = /private {
            default_type text/plain;
            if (\$http_authorization = "Test good") { return 200 "welcome"; }
            add_header WWW-Authenticate "Test realm=tests" always;
            return 401;
        }
        location = /echo {
            default_type text/plain;
            echo_read_request_body;
            echo -n "\$request_method \$content_type \$content_length [\$request_body]";
        }
        location = /form {
            default_type text/html;
            access_log $dir/form.log form;
            echo_read_request_body;
            echo -n "<html><body>received \$request_method</body></html>";
        }
        location = /headers {
            default_type text/plain;
            echo -n "ua=[\$http_user_agent] conn=[\$http_connection] ref=[\$http_referer] lang=[\$http_accept_language] host=[\$http_host]";
        }
    }
}
stream {
    # Closes at once without a byte.
    server { listen 127.0.0.1:$((raw)); return ""; }
    # Announces more body than it sends, then closes.
    server { listen 127.0.0.1:$((raw + 1)); return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 5000\r\n\r\n<p>cut short"; }
    # A status line without a status code.
    server { listen 127.0.0.1:$((raw + 2)); return "HTTP/1.0 garbage\r\n\r\nnot a response"; }
    # An answer without a status line, as the oldest servers give.
    server { listen 127.0.0.1:$((raw + 3)); return "<html><body>old style</body></html>"; }
    # A status line and then the connection ends inside the header block.
    server { listen 127.0.0.1:$((raw + 4)); return "HTTP/1.0 200 OK\r\nContent-Ty"; }
    # A dated document for every request, whatever its method.
    server { listen 127.0.0.1:$((raw + 5)); return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\nContent-Length: 6\r\n\r\nstatic"; }
    # A dated error page.
    server { listen 127.0.0.1:$((raw + 6)); return "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\nContent-Length: 7\r\n\r\nmissing"; }
}
CONF
}

# One start of nginx for the block of ports from $1: the HTTP server and
# the seven raw servers after it.
launch() {
    local http=$1 raw=$(($1 + 1))
    write_config "$http" "$raw"
    : >"$dir/access.log"
    : >"$dir/form.log"
    "$NGINX" -p "$dir" -c "$dir/nginx.conf" </dev/null >"$dir/nginx.log" 2>&1 &
    pid=$!
    serves=($(seq "$http" $((raw + 6))))
}

case "$cmd" in
start)
    stop_server nginx.pid
    mkdir -p "$dir/tmp"
    write_documents
    start_on_free_ports 8 131 launch nginx.pid ||
        cannot_start nginx "$dir/nginx.log and $dir/error.log"
    printf 'http=%s\nraw=%s\n' "$port" $((port + 1)) >"$dir/ports"
    echo "nginx on 127.0.0.1:$port (raw servers from $((port + 1))), in $dir"
    ;;
stop)
    stop_server nginx.pid
    ;;
*)
    usage ;;
esac
