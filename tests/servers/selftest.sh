#!/usr/bin/env bash
# Checks the start-up rule of the server scripts: a server counts as started
# only while its process lives and every port it serves answers, and its
# ports lie below the ephemeral range.  A port of nginx's block is held
# (bound, not listening) by another socket, as a client socket of a busy
# machine can hold it: nginx binds its first ports, fails on that one and
# dies, and the start must report failure instead of the first port.
#   selftest.sh <dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(realpath -m "${1:?directory}")
rm -rf "$dir"
mkdir -p "$dir"
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; "$here/nginx.sh" stop "$dir/nginx" >/dev/null 2>&1 || true' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

# An ordinary start: every port below 32768 and answering.
"$here/nginx.sh" start "$dir/nginx" </dev/null >"$dir/start1.log" 2>&1 || fail "nginx did not start: $(cat "$dir/start1.log")"
. "$dir/nginx/ports"
for p in $(seq "$http" $((raw + 6))); do
    [ "$p" -lt 32768 ] || fail "port $p lies in the ephemeral range"
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || fail "port $p does not answer"
done
"$here/nginx.sh" stop "$dir/nginx"

# The only block the range allows has its fifth port held: a block of ten
# free ports is looked for (the other servers of the run hold some), and
# its fifth port kept bound.
python3 -c '
import socket, sys, time
def free(port):
    t = socket.socket()
    try:
        t.bind(("127.0.0.1", port))
        return True
    except OSError:
        return False
    finally:
        t.close()
for low in range(24000, 32760, 10):
    if all(free(p) for p in range(low, low + 10)):
        s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 0)
        try:
            s.bind(("127.0.0.1", low + 4))
        except OSError:
            continue
        open(sys.argv[1], "w").write("%d\n" % low)
        time.sleep(120)
        break' "$dir/held" </dev/null >"$dir/holder.log" 2>&1 &
holder=$!
for _ in $(seq 100); do [ -s "$dir/held" ] && break; sleep 0.1; done
[ -s "$dir/held" ] || fail "no block of free ports to hold one of: $(cat "$dir/holder.log")"
low=$(cat "$dir/held")
if TEST_PORT_ATTEMPTS=2 TEST_PORT_LOW=$low TEST_PORT_HIGH=$((low + 9)) "$here/nginx.sh" start "$dir/nginx" </dev/null >"$dir/start2.log" 2>&1; then
    fail "nginx.sh reported a start although a port of its block was held: $(cat "$dir/start2.log")"
fi
[ ! -f "$dir/nginx/nginx.pid" ] || ! kill -0 "$(cat "$dir/nginx/nginx.pid")" 2>/dev/null || fail "an nginx was left running"
echo "1 passed, 0 failed"
