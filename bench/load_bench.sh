#!/usr/bin/env bash
# Load and memory figures, run by hand (loopback only, root for the memory part).
#
#   bench/load_bench.sh [load] [memory]      both parts when none is named
#
# load: wrk against zubrell and against nginx with one worker, at equal CPU.
#   - pinned: each server on one core of its own (SERVER_CORE), wrk on other
#     cores (WRK_CORES); then the same without any pinning, beside it;
#   - nginx serves the very page zubrell answers to wrk's own request (taken
#     from zubrell's log of a wrk run and replayed), and closes every
#     connection as zubrell does; it runs twice in each round, once with
#     access_log off and once logging each request to a file, as zubrell
#     logs each connection to its own output file here;
#   - for each run: req/s, the ratios against both nginx rows, p50 and p99
#     latency, and each server's CPU seconds per request (user and kernel
#     apart), from /proc.
# memory: zubrell's resident memory for one 64 MiB POST whose client does not
#   read the answer at first: what the server holds while the answer waits
#   on that client, as a multiple of the answer, and then, once the answer
#   has been read whole, the peak, as a multiple of the request size.
#
# Settings (environment): ZUBRELL (binary, build/release/zubrell), BASELINE
# (a second zubrell binary, such as the build of the commit before a change,
# measured in the same rounds right after the first; none by default),
# RUNS (3), DURATION (10s), CONNECTIONS (64), SERVER_CORE (2), WRK_CORES (4-7).
# Needs wrk, nginx and python3 (apt-get install wrk nginx) and a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${ZUBRELL:-build/release/zubrell}
baseline=${BASELINE:-}
runs=${RUNS:-3}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-64}
server_core=${SERVER_CORE:-2}
wrk_cores=${WRK_CORES:-4-7}
parts=${*:-load memory}
work=$(mktemp -d)
old_rmem=""
restore_rmem() { if [ -n "$old_rmem" ]; then echo "$old_rmem" > /proc/sys/net/ipv4/tcp_rmem; old_rmem=""; fi; }
pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done; pids=(); }
trap 'restore_rmem; stop_all; rm -rf "$work"' EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }
ticks=$(getconf CLK_TCK)
# User and kernel clock ticks of a process and all its threads so far.
cpu_ticks() { awk '{print $14, $15}' "/proc/$1/stat"; }

# One wrk run against the URL while the processes given are measured; prints
# one row: req/s, p50, p99, user and kernel microseconds per request.
measure() {
  local url=$1 pin=$2; shift 2
  local before=() after=() p
  for p in "$@"; do before+=("$(cpu_ticks "$p")"); done
  local out
  if [ "$pin" = pinned ]; then
    out=$(taskset -c "$wrk_cores" wrk -t 4 -c "$connections" -d "$duration" --latency "$url")
  else
    out=$(wrk -t 4 -c "$connections" -d "$duration" --latency "$url")
  fi
  for p in "$@"; do after+=("$(cpu_ticks "$p")"); done
  local user=0 sys=0 i
  for i in "${!before[@]}"; do
    read -r u0 s0 <<< "${before[$i]}"
    read -r u1 s1 <<< "${after[$i]}"
    user=$((user + u1 - u0))
    sys=$((sys + s1 - s0))
  done
  local requests rate p50 p99 errors
  requests=$(awk '/requests in/ {print $1}' <<< "$out")
  rate=$(awk '/Requests\/sec/ {print $2}' <<< "$out")
  p50=$(awk '$1 == "50%" {print $2}' <<< "$out")
  p99=$(awk '$1 == "99%" {print $2}' <<< "$out")
  errors=$(grep -E "Socket errors|Non-2xx" <<< "$out" | tr -s ' ' | paste -sd ';' || true)
  python3 - "$rate" "$p50" "$p99" "$user" "$sys" "$requests" "$ticks" "${errors:-}" <<'PY'
import sys
rate, p50, p99, user, sys_, requests, ticks, errors = sys.argv[1:]
per = lambda t: 1e6 * int(t) / int(ticks) / max(int(requests), 1)
print("%10.0f req/s  p50 %9s  p99 %9s  CPU %5.1f us/req (user %5.1f, kernel %5.1f)%s" % (
    float(rate), p50, p99, per(user) + per(sys_), per(user), per(sys_), ("  " + errors) if errors else ""))
PY
}

start_zubrell() {  # pin|none, log file[, binary]; sets zport, zpid
  zport=$(free_port)
  local binary=${3:-$bin}
  if [ "$1" = pinned ]; then
    taskset -c "$server_core" "$binary" -p "$zport" > "$2" 2>&1 &
  else
    "$binary" -p "$zport" > "$2" 2>&1 &
  fi
  zpid=$!
  pids+=("$zpid")
  wait_port "$zport"
}

start_nginx() {  # pin|none[, access log file]; sets nport, npids (master and worker)
  nport=$(free_port)
  local access="access_log off;"
  [ $# -ge 2 ] && access="access_log $2;"  # the default combined format, unbuffered
  cat > "$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
error_log $work/nginx-error.log;
pid $work/nginx.pid;
events { worker_connections 4096; }
http {
  $access
  keepalive_timeout 0;
  server_tokens off;
  etag off;
  default_type text/html;
  server { listen 127.0.0.1:$nport; root $work/www; }
}
CONF
  if [ "$1" = pinned ]; then
    taskset -c "$server_core" nginx -c "$work/nginx.conf" -p "$work" &
  else
    nginx -c "$work/nginx.conf" -p "$work" &
  fi
  local master=$!
  pids+=("$master")
  wait_port "$nport"
  local worker=""
  for _ in $(seq 50); do worker=$(pgrep -P "$master" || true); [ -n "$worker" ] && break; sleep 0.1; done
  npids=("$master" $worker)
}

# The whole answer a server gives to a text, as bytes in a file.
answer_to() {  # port, request file, output file
  python3 - "$1" "$2" "$3" <<'PY'
import socket, sys
port, request, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
s = socket.create_connection(("127.0.0.1", port))
s.sendall(open(request, "rb").read())
data = b""
while True:
    piece = s.recv(65536)
    if not piece:
        break
    data += piece
open(out, "wb").write(data)
PY
}

# One line of req/s ratios: a zubrell row against both nginx rows.
ratios() {  # run, name, zubrell row, nginx row, nginx row with log
  python3 -c "import sys; z, n, l = (float(r.split()[0]) for r in sys.argv[3:]); print('run %s %s / nginx: %.2f, / nginx with log file: %.2f' % (sys.argv[1], sys.argv[2], z / n, z / l))" "$@"
}

load_part() {
  # wrk's own request, as zubrell logged it, and zubrell's page for it.
  start_zubrell none "$work/probe.log"
  wrk -t 1 -c 1 -d 1s "http://127.0.0.1:$zport/load" > /dev/null
  python3 - "$work/probe.log" "$work/request.http" <<'PY'
import sys
log = open(sys.argv[1], "rb").read()
start = log.index(b"\n", log.index(b"Received request(s) from ")) + 1
end = log.index(b"\nParsed OK, valid\n", start)
open(sys.argv[2], "wb").write(log[start:end])
PY
  answer_to "$zport" "$work/request.http" "$work/zubrell-answer"
  stop_all
  mkdir -p "$work/www"
  chmod a+rx "$work" "$work/www"  # nginx's worker runs as another user
  python3 - "$work/zubrell-answer" "$work/www/load" <<'PY'
import sys
head, _, page = open(sys.argv[1], "rb").read().partition(b"\r\n\r\n")
open(sys.argv[2], "wb").write(page)
PY
  chmod a+r "$work/www/load"
  start_nginx none
  answer_to "$nport" "$work/request.http" "$work/nginx-answer"
  stop_all
  echo "wrk's request: $(stat -c %s "$work/request.http") bytes; page: $(stat -c %s "$work/www/load") bytes"
  python3 - "$work/zubrell-answer" "$work/nginx-answer" <<'PY'
import sys
z, n = (open(p, "rb").read().partition(b"\r\n\r\n") for p in sys.argv[1:])
print("answer bytes: zubrell %d (head %d), nginx %d (head %d); same page: %s" % (
    len(z[0]) + 4 + len(z[2]), len(z[0]) + 4, len(n[0]) + 4 + len(n[2]), len(n[0]) + 4, z[2] == n[2]))
PY
  echo "wrk: 4 threads, $connections connections, $duration per run, $runs runs"

  local mode z n
  for mode in pinned unpinned; do
    if [ "$mode" = pinned ]; then
      echo "== pinned: each server on core $server_core alone, wrk on cores $wrk_cores"
    else
      echo "== unpinned: no taskset (zubrell may use every core, nginx one worker)"
    fi
    local pin=$mode
    [ "$mode" = unpinned ] && pin=none
    for run in $(seq "$runs"); do
      start_zubrell "$pin" "$work/zubrell.log"
      z=$(measure "http://127.0.0.1:$zport/load" "$pin" "$zpid")
      stop_all
      if [ -n "$baseline" ]; then
        start_zubrell "$pin" "$work/baseline.log" "$baseline"
        b=$(measure "http://127.0.0.1:$zport/load" "$pin" "$zpid")
        stop_all
      fi
      start_nginx "$pin"
      n=$(measure "http://127.0.0.1:$nport/load" "$pin" "${npids[@]}")
      stop_all
      rm -f "$work/access.log"
      start_nginx "$pin" "$work/access.log"
      nl=$(measure "http://127.0.0.1:$nport/load" "$pin" "${npids[@]}")
      stop_all
      echo "run $run zubrell:          $z"
      if [ -n "$baseline" ]; then echo "run $run zubrell baseline: $b"; fi
      echo "run $run nginx:            $n"
      echo "run $run nginx, log file:  $nl"
      ratios "$run" zubrell "$z" "$n" "$nl"
      if [ -n "$baseline" ]; then ratios "$run" "zubrell baseline" "$b" "$n" "$nl"; fi
    done
  done
}

# Memory for one 64 MiB POST (a fresh server, so the figures are that request's).
# The server reads until the first receive that comes back short, so the
# whole text must already wait in the connection's receive queue when it
# starts reading: the server is stopped while the client connects and sends,
# and the receive buffer limit is raised so that the kernel queues all of it
# (root only; the old limit comes back afterwards). The client's own receive
# buffer is kept small, so that the answer waits in the server while the
# client does not read; once the server has logged that it sends and its
# resident memory has settled, that is what it holds for the waiting answer.
# Then the client reads the answer whole, and the peak is read.
memory_part() {
  # Accepted sockets take their receive buffer from the listener, so the
  # limit is raised before the server starts.
  local rmem=/proc/sys/net/ipv4/tcp_rmem
  if [ -w "$rmem" ]; then
    old_rmem=$(cat "$rmem")
    echo "4096 134217728 268435456" > "$rmem"
  else
    echo "not root: the receive queue keeps its limit, so the text is likely cut short"
  fi
  start_zubrell pinned "$work/zubrell-big.log"
  python3 - "$zport" "$zpid" "$work/zubrell-big.log" <<'PY'
import os, signal, socket, sys, time
port, pid, log = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
body = b"b" * (64 << 20)
data = b"POST /big HTTP/1.1\r\nHost: a\r\nContent-Length: %d\r\n\r\n" % len(body) + body

def status_kib(field):
    for line in open("/proc/%d/status" % pid):
        if line.startswith(field + ":"):
            return int(line.split()[1])

os.kill(pid, signal.SIGSTOP)
try:
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 64 << 10)  # before connecting: no autotuning
    s.connect(("127.0.0.1", port))
    s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 64 << 20)
    s.settimeout(5)
    sent = 0
    try:
        while sent < len(data):
            sent += s.send(data[sent:sent + (1 << 20)])
    except socket.timeout:
        pass
    print("queued before the server read: %d of %d bytes" % (sent, len(data)))
finally:
    os.kill(pid, signal.SIGCONT)
s.settimeout(None)
s.sendall(data[sent:])
s.shutdown(socket.SHUT_WR)
deadline = time.time() + 60
while b"Sending response... " not in open(log, "rb").read() and time.time() < deadline:
    time.sleep(0.05)
held, before = None, -1
for _ in range(40):  # until two readings a quarter second apart agree
    time.sleep(0.25)
    held = status_kib("VmRSS")
    if held == before:
        break
    before = held
n = 0
try:
    while True:
        p = s.recv(1 << 20)
        if not p:
            break
        n += len(p)
except ConnectionResetError:
    pass
print("answer: %d bytes" % n)
if n:
    print("held while the answer waits on a client that does not read: %d MiB = %.2f x the answer" % (
        held >> 10, held * 1024.0 / n))
print("peak resident memory: %d MiB = %.2f x 64 MiB" % (status_kib("VmHWM") >> 10, status_kib("VmHWM") * 1024.0 / (64 << 20)))
PY
  restore_rmem
  stop_all
}

for part in $parts; do
  case $part in
    load) load_part ;;
    memory) memory_part ;;
    *) echo "unknown part: $part (load, memory)" >&2; exit 2 ;;
  esac
done
