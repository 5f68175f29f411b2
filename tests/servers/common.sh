# Shared by the server scripts of the network tests (sourced, not run):
# stopping a server by its pid file and starting one on a free port of
# 127.0.0.1.  The script sets $dir (the server's directory) first.

running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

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

# start_on_free_port NAME PIDFILE LOG SALT COMMAND...: runs the command in
# the background with "{port}" in its words replaced by a free port, until
# it listens there; then writes NAME=port to the port file.
start_on_free_port() {
    local name=$1 pidfile=$2 log=$3 salt=$4 port pid attempt word
    shift 4
    for attempt in $(seq 20); do
        port=$((20000 + (RANDOM * 7 + attempt * salt) % 40000))
        listening "$port" && continue
        local words=()
        for word in "$@"; do
            words+=("${word//\{port\}/$port}")
        done
        "${words[@]}" </dev/null >"$log" 2>&1 &
        pid=$!
        for _ in $(seq 100); do
            listening "$port" && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null && listening "$port"; then
            echo "$pid" >"$dir/$pidfile"
            printf '%s=%s\n' "$name" "$port" >"$dir/ports"
            echo "$name server on 127.0.0.1:$port, in $dir"
            return 0
        fi
        kill "$pid" >/dev/null 2>&1 || true
        wait "$pid" 2>/dev/null || true
    done
    return 1
}
