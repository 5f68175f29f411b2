#!/usr/bin/env bash
# The FTP server of the network tests: a real vsftpd on 127.0.0.1, with its
# configuration, files and logs inside one directory of the build tree.
#   vsftpd.sh start <dir>   write the files and the configuration, start
#                           vsftpd on a free port, write it to <dir>/ports
#   vsftpd.sh stop <dir>    stop it again
# Anonymous logins read <dir>/anon; a system account of this directory's
# own (no shell, <dir>/user as its home, where vsftpd roots it), made at the start
# with a password made for this run, both named in <dir>/ports, is removed
# again at the stop.  An account of its own, so that build trees testing at
# once never change each other's password.  Nothing can be written.  vsftpd logs every command (never a password) to
# <dir>/vsftpd.log.
set -euo pipefail
. "$(cd "$(dirname "$0")" && pwd)/common.sh"
server_command "$@"
VSFTPD=${VSFTPD:-/usr/sbin/vsftpd}
TEST_USER=lumeret-ftp-$(printf '%s' "$dir" | md5sum | cut -c1-8)

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo -n "$@"; fi
}

stop_vsftpd() {
    stop_server vsftpd.pid
    if id "$TEST_USER" >/dev/null 2>&1; then
        as_root userdel "$TEST_USER" >/dev/null 2>&1 || as_root usermod -p '!' "$TEST_USER" >/dev/null 2>&1 || true
    fi
}

write_files() {
    rm -rf "$dir/anon" "$dir/user" "$dir/empty"
    mkdir -p "$dir/anon/pub/sub" "$dir/anon/names" "$dir/user" "$dir/empty"
    printf 'first line\r\nsecond line\r\n' >"$dir/anon/readme.txt"
    printf 'no suffix\n' >"$dir/anon/README"
    # Every byte value, line ends and 0xFF included, then more of them.
    local bytes=""
    for i in $(seq 0 255); do bytes+=$(printf '\\%03o' "$i"); done
    for _ in $(seq 40); do printf "$bytes"; done >"$dir/anon/pub/data.bin"
    # Larger than several receive buffers.
    seq 1 40000 | awk '{ printf "line %05d of the big file\r\n", $1 }' >"$dir/anon/pub/big.txt"
    printf 'x' >"$dir/anon/pub/sub/inner.txt"
    for name in b A a 'c d.txt' '<tag>&amp;' 'what?#x' '50%'; do
        printf '%s\n' "$name" >"$dir/anon/names/$name"
    done
    printf 'for the test user only\n' >"$dir/user/private.txt"
    chmod -R a+rX,go-w "$dir/anon" "$dir/user" "$dir/empty"
}

write_config() {
    local port=$1
    cat >"$dir/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
ftpd_banner=Lumeret test server
anonymous_enable=YES
anon_root=$dir/anon
no_anon_password=YES
anon_upload_enable=NO
anon_mkdir_write_enable=NO
anon_other_write_enable=NO
write_enable=NO
local_enable=YES
chroot_local_user=YES
pam_service_name=lumeret-tests-ftp
userlist_enable=NO
pasv_enable=YES
pasv_min_port=$((port + 1))
pasv_max_port=$((port + 20))
port_enable=NO
connect_from_port_20=NO
secure_chroot_dir=$dir/empty
dirmessage_enable=NO
hide_ids=YES
syslog_enable=NO
xferlog_enable=YES
xferlog_std_format=NO
log_ftp_protocol=YES
vsftpd_log_file=$dir/vsftpd.log
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
CONF
}

# A password for this run; empty when the test account cannot be used.
user_password() {
    if ! id "$TEST_USER" >/dev/null 2>&1; then
        as_root useradd --system --no-create-home --home-dir "$dir/user" --shell /usr/sbin/nologin \
            "$TEST_USER" >/dev/null 2>&1 || return 0
    fi
    local password
    password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
    if printf '%s:%s\n' "$TEST_USER" "$password" | as_root chpasswd >/dev/null 2>&1; then
        printf '%s' "$password"
    fi
}

# One start of vsftpd on $1; its passive ports are the twenty after it.
launch() {
    write_config "$1"
    : >"$dir/vsftpd.log"
    "$VSFTPD" "$dir/vsftpd.conf" </dev/null >"$dir/server.log" 2>&1 &
    pid=$!
    serves=("$1")
}

case "$cmd" in
start)
    stop_vsftpd
    mkdir -p "$dir"
    write_files
    start_on_free_ports 21 137 launch vsftpd.pid || cannot_start vsftpd "$dir/server.log"
    password=$(user_password)
    {
        printf 'ftp=%s\n' "$port"
        if [ -n "$password" ]; then
            printf 'user=%s\npassword=%s\n' "$TEST_USER" "$password"
        fi
    } >"$dir/ports"
    echo "vsftpd on 127.0.0.1:$port, in $dir"
    ;;
stop)
    stop_vsftpd
    ;;
*)
    usage ;;
esac
