#!/usr/bin/env bash
# Load figures, run by hand (loopback only):
#  1. wrk, 10 s and 64 connections, against zubrell (log to a file) and
#     against nginx with one worker serving a static page of the same size
#     that also closes every connection; prints both req/s and the ratio.
#  2. zubrell's peak resident memory while it answers one 64 MiB POST, as a
#     multiple of the request size.
# Needs wrk and nginx (apt-get install wrk nginx) and a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${ZUBRELL:-build/release/zubrell}
work=$(mktemp -d)
old_rmem=""
restore_rmem() { if [ -n "$old_rmem" ]; then echo "$old_rmem" > /proc/sys/net/ipv4/tcp_rmem; old_rmem=""; fi; }
trap 'restore_rmem; kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

zport=$(free_port)
"$bin" -p "$zport" > "$work/zubrell.log" 2>&1 &
zpid=$!
sleep 0.5

# The page nginx serves: what zubrell answers to wrk's request.
curl -s "http://127.0.0.1:$zport/load" -o "$work/page.html"
nport=$(free_port)
mkdir -p "$work/www"
cp "$work/page.html" "$work/www/load"
cat > "$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
error_log $work/nginx-error.log;
pid $work/nginx.pid;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_timeout 0;
  default_type text/html;
  server { listen 127.0.0.1:$nport; root $work/www; }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
sleep 0.5

rate() { wrk -t 4 -c 64 -d 10s "$1" | awk '/Requests\/sec/ {print $2}'; }
z=$(rate "http://127.0.0.1:$zport/load")
n=$(rate "http://127.0.0.1:$nport/load")
echo "page size: $(stat -c %s "$work/page.html") bytes"
echo "zubrell: $z req/s"
echo "nginx (1 worker): $n req/s"
python3 -c "print('zubrell / nginx: %.2f' % ($z / $n))"

# Peak memory for one 64 MiB POST (a fresh server, so the peak is that request's).
# The server reads until the first receive that comes back short, so the
# whole text must already wait in the connection's receive queue when it
# starts reading: the server is stopped while the client connects and sends,
# and the receive buffer limit is raised so that the kernel queues all of it
# (root only; the old limit comes back afterwards).
kill "$zpid"; wait "$zpid" 2>/dev/null || true
# Accepted sockets take their receive buffer from the listener, so the limit
# is raised before the server starts.
rmem=/proc/sys/net/ipv4/tcp_rmem
if [ -w "$rmem" ]; then
  old_rmem=$(cat "$rmem")
  echo "4096 134217728 268435456" > "$rmem"
else
  echo "not root: the receive queue keeps its limit, so the text is likely cut short"
fi
zport=$(free_port)
"$bin" -p "$zport" > "$work/zubrell-big.log" 2>&1 &
zpid=$!
sleep 0.5
python3 - "$zport" "$zpid" <<'PY'
import os, signal, socket, sys
port, pid = int(sys.argv[1]), int(sys.argv[2])
body = b"b" * (64 << 20)
data = b"POST /big HTTP/1.1\r\nHost: a\r\nContent-Length: %d\r\n\r\n" % len(body) + body
os.kill(pid, signal.SIGSTOP)
try:
    s = socket.create_connection(("127.0.0.1", port))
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
try:
    s.sendall(data[sent:])
    s.shutdown(socket.SHUT_WR)
    n = 0
    while True:
        p = s.recv(1 << 20)
        if not p:
            break
        n += len(p)
    print("answer: %d bytes" % n)
except ConnectionResetError:
    print("answer: none (the text was cut short at a short receive)")
PY
restore_rmem
sleep 1
peak=$(awk '/VmHWM/ {print $2}' "/proc/$zpid/status")
echo "peak resident memory: $((peak / 1024)) MiB = $(python3 -c "print('%.1f' % ($peak * 1024 / (64 << 20)))") x 64 MiB"
