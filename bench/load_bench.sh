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
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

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
kill "$zpid"; wait "$zpid" 2>/dev/null || true
zport=$(free_port)
"$bin" -p "$zport" > "$work/zubrell-big.log" 2>&1 &
zpid=$!
sleep 0.5
python3 - "$zport" <<'PY'
import socket, sys
port = int(sys.argv[1])
body = b"b" * (64 << 20)
data = b"POST /big HTTP/1.1\r\nHost: a\r\nContent-Length: %d\r\n\r\n" % len(body) + body
s = socket.create_connection(("127.0.0.1", port))
s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 64 << 20)
try:
    s.sendall(data)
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
sleep 1
peak=$(awk '/VmHWM/ {print $2}' "/proc/$zpid/status")
echo "peak resident memory: $((peak / 1024)) MiB = $(python3 -c "print('%.1f' % ($peak * 1024 / (64 << 20)))") x 64 MiB"
