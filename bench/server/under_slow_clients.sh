#!/usr/bin/env bash
# The score server while 10,000 slow and idle connections are held open
# against it (bench/server/slow_clients.py, from 200 loopback addresses):
# wrk's latency for GET / and for submissions from other clients, how long
# SIGTERM takes (with them, and with 5 clients trickling a head), and the
# server's peak memory after a flood of a million header lines on one
# connection. Not a CI test: it takes a few minutes and 10,000 descriptors
# on each side.
#
#   under_slow_clients.sh SERVER [PORT] [--old]
# PORT defaults to 18400 (this bench's range is 18400-18499). --old: the
# server has no connection-limit options (an older build to compare with).
set -euo pipefail
server=$1 port=${2:-18400} old=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/quillon-slow-clients.XXXXXX)
ulimit -n "$(ulimit -Hn)"
connections=${CONNECTIONS:-10000}
seconds=${SECONDS_PER_RUN:-15}

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {
  local extra=(--listen "127.0.0.1:$port" --db "$work/scores.db" --rate-limit 0)
  [ "$old" = --old ] || extra+=(--max-connections-per-address 256)
  "$server" "${extra[@]}" >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  pids+=("$server_pid")
  for _ in $(seq 100); do
    grep -q listening "$work/server.out" 2>/dev/null && return
    sleep 0.1
  done
  echo "the server did not start" >&2
  exit 1
}

start_slow_clients() {
  python3 "$here/slow_clients.py" "$port" --connections "$connections" --seconds $((seconds * 3 + 40)) \
    >"$work/slow.out" 2>&1 &
  slow_pid=$!
  pids+=("$slow_pid")
  sleep 12  # every connection opened and through at least one drop and reopen
  tail -1 "$work/slow.out"
}

# "GET /: p50 1.2ms p99 3.4ms, 5000 req/s, 0 errors"
report() {
  local what=$1 file=$2
  local p50 p99 rate errors
  p50=$(awk '$1 == "50%" {print $2}' "$file")
  p99=$(awk '$1 == "99%" {print $2}' "$file")
  rate=$(awk '/Requests\/sec/ {print $2}' "$file")
  errors=$(grep -E 'Socket errors|Non-2xx' "$file" | tr '\n' ' ' || true)
  echo "$what: p50 ${p50:-?} p99 ${p99:-?}, ${rate:-?} req/s ${errors:-no errors}"
}

# wrk from one other client: GET / on kept connections, GET / on a new
# connection each (as browsers come), submissions of fresh names.
measure() {
  local label=$1
  wrk -t2 -c50 -d"${seconds}s" --timeout 10s --latency "http://127.0.0.1:$port/" >"$work/wrk.txt" 2>&1 || true
  report "$label GET /" "$work/wrk.txt"
  wrk -t2 -c50 -d"${seconds}s" --timeout 10s --latency -H "Connection: close" "http://127.0.0.1:$port/" \
    >"$work/wrk.txt" 2>&1 || true
  report "$label GET /, a new connection each" "$work/wrk.txt"
  wrk -t2 -c50 -d"${seconds}s" --timeout 10s --latency -s "$here/submit.lua" "http://127.0.0.1:$port/" \
    >"$work/wrk.txt" 2>&1 || true
  report "$label submissions" "$work/wrk.txt"
}

echo "== wrk -t2 -c50 -d${seconds}s, alone and while $connections slow and idle connections are held"
# Each on a fresh database, so that both see the same table.
start_server
measure "alone:"
kill -TERM "$server_pid"
wait "$server_pid" || true
rm -f "$work"/scores.db*
start_server
start_slow_clients
measure "held:"
tail -1 "$work/slow.out"

# SIGTERM to the server, the time it takes to exit, then the clients (PID) stopped.
term_server_then_stop() {
  local t0 t1
  t0=$(date +%s.%N)
  kill -TERM "$server_pid"
  wait "$server_pid" || echo "exit status $?"
  t1=$(date +%s.%N)
  echo "SIGTERM to exit: $(awk "BEGIN {printf \"%.2f\", $t1 - $t0}") s"
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

echo "== SIGTERM with them still connected"
term_server_then_stop "$slow_pid"

echo "== SIGTERM with 5 clients each sending a header byte every 4 s (they stop after 90 s)"
start_server
python3 - "$port" <<'PY' &
import socket, sys, time
clients = [socket.create_connection(("127.0.0.1", int(sys.argv[1]))) for _ in range(5)]
for c in clients:
    c.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
end = time.time() + 90
while time.time() < end:
    time.sleep(4)
    for c in clients:
        try:
            c.sendall(b"X")
        except OSError:
            pass
PY
trickle_pid=$!
pids+=("$trickle_pid")
sleep 3
term_server_then_stop "$trickle_pid"

echo "== a million header lines on one connection"
start_server
hwm() { awk '/VmHWM/ {print $2 " " $3}' "/proc/$server_pid/status"; }
echo "peak memory before: $(hwm)"
python3 - "$port" <<'PY'
import socket, sys, time
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.settimeout(30)
sent = 0
try:
    s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
    line = b"X-Flood: " + b"a" * 40 + b"\r\n"
    block = line * 1000
    for _ in range(1000):
        s.sendall(block)
        sent += len(block)
    s.sendall(b"\r\n")
    answer = s.recv(100)
except OSError as e:
    answer = b""
    try:
        answer = s.recv(100)
    except OSError:
        pass
print(f"flood: {sent / 1e6:.1f} MB sent before the server stopped it, answer {answer[:12]!r}")
PY
echo "peak memory after: $(hwm)"
status=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/")
echo "GET / afterwards: $status"
kill -TERM "$server_pid"
wait "$server_pid" || true
