# Shared by the server scripts of the tests (sourced, not run): their
# command words, letting go of the caller's pipes, stopping a server by its
# pid file, and starting one on free ports of 127.0.0.1.  The script sets
# $dir (the server's directory, by server_command) before it calls any of
# the others.

# Ports are taken from 20000-32767, below Linux's ephemeral range
# (32768-60999): on a busy machine a port of that range can be held by any
# program's client socket at the moment a server wants to bind it.
TEST_PORT_LOW=${TEST_PORT_LOW:-20000}
TEST_PORT_HIGH=${TEST_PORT_HIGH:-32767}
# How many blocks a start tries before it gives up.
TEST_PORT_ATTEMPTS=${TEST_PORT_ATTEMPTS:-20}

# A server outlives the script that starts it: it must not keep any pipe of
# the caller (ctest waits until every copy of its pipes is closed).
close_inherited_fds() {
    local fd
    for fd in /proc/$$/fd/*; do
        fd=${fd##*/}
        [ "$fd" -gt 2 ] 2>/dev/null && eval "exec $fd>&-" 2>/dev/null || true
    done
}

# server_command "$@": lets go of the caller's pipes and takes the script's
# words: $cmd (start, stop) and $dir, the server's directory made absolute.
server_command() {
    close_inherited_fds
    cmd=${1:?start|stop}
    dir=$(realpath -m "${2:?directory}")
}

# The answer to a command word the script does not know.
usage() {
    echo "usage: $0 start|stop <dir>" >&2
    exit 2
}

# cannot_start NAME LOGS: says that the server did not start, and where to
# look, and ends the script.
cannot_start() {
    echo "$1 could not be started (see $2)" >&2
    exit 1
}

# Whether the process runs (an ended one waiting to be reaped does not).
running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

# Whether something answers on the port.
listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# stop_server PIDFILE: ends the process the file names and removes the
# file and the port file.
stop_server() {
    local file="$dir/$1" pid
    if [ -f "$file" ]; then
        pid=$(cat "$file")
        kill "$pid" >/dev/null 2>&1 || true
        for _ in $(seq 50); do
            running "$pid" || break
            sleep 0.1
        done
        kill -9 "$pid" >/dev/null 2>&1 || true
        rm -f "$file"
    fi
    rm -f "$dir/ports"
}

# started_when PID CHECK...: waits (at most 10 s) until the command CHECK
# succeeds; true only if the process is still alive once it does.
started_when() {
    local pid=$1
    shift
    for _ in $(seq 100); do
        running "$pid" || return 1
        if "$@"; then
            running "$pid"
            return
        fi
        sleep 0.1
    done
    return 1
}

# Whether every port answers.
all_listening() {
    local p
    for p in "$@"; do
        listening "$p" || return 1
    done
}

# serving PID PORT...: whether the server started on every port.  A server
# that binds its first port and then fails on a later one dies, and is not
# taken as started for the port that answered.
serving() {
    local pid=$1
    shift
    started_when "$pid" all_listening "$@"
}

# start_on_free_ports COUNT SALT LAUNCH PIDFILE: up to $TEST_PORT_ATTEMPTS times, picks a
# block of COUNT ports of which none answers and runs "LAUNCH FIRST", a
# function of the script that starts the server in the background for the
# block and sets $pid and $serves (the ports it must answer on).  The first
# server that lives and answers on all of them is kept: its pid goes into
# PIDFILE and $port holds the block's first port.
start_on_free_ports() {
    local count=$1 salt=$2 launch=$3 pidfile=$4 attempt p busy
    local span=$((TEST_PORT_HIGH - TEST_PORT_LOW - count))
    for attempt in $(seq "$TEST_PORT_ATTEMPTS"); do
        port=$((TEST_PORT_LOW + (RANDOM * 7 + attempt * salt) % span))
        busy=0
        for p in $(seq "$port" $((port + count - 1))); do
            if listening "$p"; then busy=1; break; fi
        done
        [ $busy = 0 ] || continue
        pid="" serves=()
        "$launch" "$port"
        if [ -n "$pid" ] && serving "$pid" "${serves[@]}"; then
            echo "$pid" >"$dir/$pidfile"
            return 0
        fi
        [ -n "$pid" ] && { kill "$pid" >/dev/null 2>&1 || true; wait "$pid" 2>/dev/null || true; }
    done
    return 1
}

# start_on_free_port NAME PIDFILE LOG SALT COMMAND...: runs the command in
# the background with "{port}" in its words replaced by a free port, until
# it serves there; then writes NAME=port to the port file.
start_on_free_port() {
    local name=$1 pidfile=$2
    _one_port_log=$3
    local salt=$4
    shift 4
    _one_port_command=("$@")
    start_on_free_ports 1 "$salt" _launch_one_port "$pidfile" || return 1
    printf '%s=%s\n' "$name" "$port" >"$dir/ports"
    echo "$name server on 127.0.0.1:$port, in $dir"
}

_launch_one_port() {
    local words=() word
    for word in "${_one_port_command[@]}"; do
        words+=("${word//\{port\}/$1}")
    done
    "${words[@]}" </dev/null >"$_one_port_log" 2>&1 &
    pid=$!
    serves=("$1")
}
