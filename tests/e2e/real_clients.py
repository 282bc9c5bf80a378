#!/usr/bin/env python3
"""Real clients against the built zubrell.

Starts the server on a free loopback port with its log going to a file, then
drives curl, wget, Python's http.client and headless Chromium against it. For
every client it checks the response (status 200, Content-Length, the report
page's title, the client's own request line escaped in PRE, the verdict and
the client's address) and that the log holds the exact sequence of lines for
that connection.

A client that is not installed is skipped, unless ZUBRELL_E2E_REQUIRE=1 (CI
installs them all and sets it). Exit status 0 when every check passed.
"""

import argparse
import html
import http.client
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

TITLE = "zubrell: Orvalle"
VERDICT = "Parsed OK, valid."


class Failure(Exception):
    pass


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# Tries to start a server on a port that was free a moment ago: another
# process can take the port in between, and the start is then tried anew.
START_TRIES = 5


def taken_port(stderr_text):
    return b"Address already in use" in stderr_text


class Server:
    def __init__(self, binary, out_dir):
        self.log_path = os.path.join(out_dir, "server.log")
        for _ in range(START_TRIES):
            self.port = free_port()
            self.log = open(self.log_path, "wb")
            self.proc = subprocess.Popen([binary, "-p", str(self.port)], stdout=self.log,
                                         stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
            if self._started():
                return
            self.log.close()
            if not taken_port(self.read_log()):
                break
        raise Failure("server exited with %s: %r" % (self.proc.returncode, self.read_log()))

    def _started(self):
        deadline = time.time() + 10
        want = ("Listening on port %d..." % self.port).encode()
        while time.time() < deadline:
            if want in self.read_log():
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.05)
        raise Failure("server did not start listening: %r" % self.read_log())

    def read_log(self):
        with open(self.log_path, "rb") as f:
            return f.read()

    def wait_for(self, needle, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if needle in self.read_log():
                return
            time.sleep(0.05)
        raise Failure("log never showed %r" % needle)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()


def received_text_from_page(page):
    """The received text as the page shows it in PRE, unescaped."""
    m = re.search(r"<PRE\n  >(.*?)</PRE\n  >", page, re.S)
    if not m:
        raise Failure("no PRE element in the page")
    return html.unescape(m.group(1))


def peer_from_page(page):
    m = re.search(r"request from ((?:\d+\.){3}\d+:\d+|\[[^\]]+\]:\d+)</P", page)
    if not m:
        raise Failure("no client address in the page")
    return m.group(1)


def check_page(page, request_line):
    for needle in (TITLE, VERDICT):
        if needle not in page:
            raise Failure("page lacks %r" % needle)
    text = received_text_from_page(page)
    if not text.startswith(request_line + "\r\n"):
        raise Failure("PRE does not start with the request line %r: %r" % (request_line, text[:80]))
    escaped = html.escape(request_line, quote=True).replace("&#x27;", "'")
    if escaped not in page:
        raise Failure("escaped request line %r not in page" % escaped)
    peer = peer_from_page(page)
    if not peer.startswith("127.0.0.1:"):
        raise Failure("unexpected client address %r" % peer)
    return text, peer


def check_log_sequence(server, peer, received):
    """The exact lines of one served connection. Its thread writes them in
    order, but the main thread's "Accepted connection" lines for other
    clients (a browser's next connection opens as soon as it has the page)
    may come between, so those are left out. Then the lines up to "Sending
    response" form one block, followed by "Response sent" and, once the
    client has stopped sending, "Connection closed."."""
    block = ("Received request(s) from %s\n" % peer).encode("latin-1") + received.encode("latin-1") + \
        b"\nParsed OK, valid\nSending response... \n"
    accepted = ("Accepted connection from %s\n" % peer).encode("latin-1")

    def own_lines(log):
        lines = log.splitlines(keepends=True)
        return b"".join(l for l in lines if l == accepted or not l.startswith(b"Accepted connection from "))

    def complete(log):
        if block not in log:
            return False
        sent = log.find(b"\nResponse sent\n", log.index(block) + len(block) - 1)
        return sent >= 0 and b"\nConnection closed.\n" in log[sent + 1:]

    deadline = time.time() + 20
    while time.time() < deadline:
        log = own_lines(server.read_log())
        if complete(log):
            break
        time.sleep(0.05)
    else:
        raise Failure("log lacks the block for %s:\n%r\nlog:\n%r" % (peer, block, server.read_log()[-3000:]))
    if accepted not in log or log.index(accepted) > log.index(block):
        raise Failure("log lacks %r before the served block" % accepted)


def exchange(port, data, shutdown=True, timeout=30):
    """Sends data on a new connection and reads the answer to its end."""
    return exchange_on(socket.create_connection(("127.0.0.1", port), timeout=timeout), data, shutdown)


def exchange_on(sock, data, shutdown=True):
    """Sends data on an open connection, reads the answer to its end and
    closes the connection."""
    with sock:
        sock.sendall(data)
        if shutdown:
            sock.shutdown(socket.SHUT_WR)
        out = b""
        while True:
            piece = sock.recv(65536)
            if not piece:
                return out
            out += piece


def parse_http_response(raw):
    head, sep, body = raw.partition(b"\r\n\r\n")
    if not sep:
        raise Failure("no header end in response: %r" % raw[:200])
    lines = head.decode("latin-1").split("\r\n")
    status = lines[0]
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return status, headers, body


def check_response(raw, head_only=False):
    status, headers, body = parse_http_response(raw)
    if status != "HTTP/1.1 200 OK":
        raise Failure("status line %r" % status)
    if headers.get("connection") != "close" or headers.get("content-type") != "text/html":
        raise Failure("headers %r" % headers)
    length = int(headers["content-length"])
    if not head_only and length != len(body):
        raise Failure("Content-Length %d but body has %d bytes" % (length, len(body)))
    return body.decode("latin-1")


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, **kw)


# --- clients ---------------------------------------------------------------

def curl_client(args, request_line, head_only=False):
    def go(server, out_dir):
        url = "http://127.0.0.1:%d" % server.port
        r = run(["curl", "-sS", "-i", "--http1.1"] + args(url))
        if r.returncode != 0:
            raise Failure("curl failed (%d): %s" % (r.returncode, r.stderr.decode(errors="replace")))
        raw = r.stdout
        if head_only:
            check_response(raw, head_only=True)
            # curl shows no body for HEAD: find the connection in the log.
            log = server.read_log()
            m = re.findall(rb"Received request\(s\) from (127\.0\.0\.1:\d+)\n" + re.escape(request_line.encode()) +
                           rb"\r\n", log)
            if not m:
                raise Failure("log lacks the HEAD request")
            peer = m[-1].decode()
            start = log.rindex(("Received request(s) from %s\n" % peer).encode())
            end = log.index(b"\r\n\r\n", start)
            received = log[start:end + 4].split(b"\n", 1)[1].decode("latin-1")
            check_log_sequence(server, peer, received)
            return
        page = check_response(raw)
        text, peer = check_page(page, request_line)
        check_log_sequence(server, peer, text)
    return go


def curl_chunked(server, out_dir):
    path = os.path.join(out_dir, "upload.txt")
    with open(path, "w") as f:
        f.write("chunked upload body\n" * 10)
    go = curl_client(lambda url: ["-H", "Transfer-Encoding: chunked", "--data-binary", "@" + path, url + "/upload"],
                     "POST /upload HTTP/1.1")
    go(server, out_dir)


def python_client(server, out_dir):
    conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
    conn.request("GET", "/py/path?x=1&y=%3C", headers={"X-Custom": "one two", "Accept-Language": "en-GB, en;q=0.8"})
    resp = conn.getresponse()
    body = resp.read()
    if resp.status != 200 or int(resp.getheader("Content-Length")) != len(body):
        raise Failure("python: status %d, length %s vs %d" % (resp.status, resp.getheader("Content-Length"), len(body)))
    page = body.decode("latin-1")
    text, peer = check_page(page, "GET /py/path?x=1&y=%3C HTTP/1.1")
    check_log_sequence(server, peer, text)


def wget_client(server, out_dir):
    target = os.path.join(out_dir, "wget.html")
    r = run(["wget", "-q", "-S", "-O", target, "http://127.0.0.1:%d/wget/file.txt" % server.port])
    if r.returncode != 0:
        raise Failure("wget failed (%d): %s" % (r.returncode, r.stderr.decode(errors="replace")))
    headers = r.stderr.decode("latin-1")
    if "HTTP/1.1 200 OK" not in headers:
        raise Failure("wget status: %r" % headers)
    with open(target, "rb") as f:
        body = f.read()
    m = re.search(r"Content-Length: (\d+)", headers)
    if not m or int(m.group(1)) != len(body):
        raise Failure("wget Content-Length %r vs %d" % (m and m.group(1), len(body)))
    page = body.decode("latin-1")
    text, peer = check_page(page, "GET /wget/file.txt HTTP/1.1")
    check_log_sequence(server, peer, text)


def chromium_binary():
    return os.environ.get("CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")


def chromium_args(out_dir, name):
    args = [chromium_binary(), "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + tempfile.mkdtemp(prefix="chromium-" + name + "-", dir=out_dir)]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.append("--no-sandbox")
    return args


def chromium_served_block(server, path):
    """The peer and received text of the connection that asked for path."""
    needle = ("GET %s HTTP/1.1\r\n" % path).encode()
    server.wait_for(needle)
    log = server.read_log()
    i = log.index(needle)
    start = log.rindex(b"Received request(s) from ", 0, i)
    peer = log[start:i].split(b"\n", 1)[0].decode().rsplit(" ", 1)[1]
    end = log.index(b"\r\n\r\n", i)
    return peer, log[i:end + 4].decode("latin-1")


def chromium_dump_dom(server, out_dir):
    path = "/some/path?q=1"
    r = run(chromium_args(out_dir, "dom") + ["--dump-dom", "http://127.0.0.1:%d%s" % (server.port, path)])
    if r.returncode != 0:
        raise Failure("chromium --dump-dom failed (%d): %s" % (r.returncode, r.stderr.decode(errors="replace")[-2000:]))
    dom = r.stdout.decode("utf-8", errors="replace")
    with open(os.path.join(out_dir, "chromium-dom.html"), "w") as f:
        f.write(dom)
    for needle in (TITLE, VERDICT, "GET %s HTTP/1.1" % path):
        if needle not in dom:
            raise Failure("dumped DOM lacks %r" % needle)
    peer, received = chromium_served_block(server, path)
    if ("request from %s" % peer) not in dom:
        raise Failure("dumped DOM lacks the client address %s" % peer)
    check_log_sequence(server, peer, received)
    # The raw response, from the same request as Chromium sent it.
    page = check_response(exchange(server.port, received.encode("latin-1")))
    check_page(page, "GET %s HTTP/1.1" % path)


def chromium_screenshot(server, out_dir):
    path = "/some/path?q=1"
    shot = os.path.join(out_dir, "chromium-screenshot.png")
    if os.path.exists(shot):
        os.remove(shot)
    r = run(chromium_args(out_dir, "shot") + ["--screenshot=" + shot, "--window-size=1024,768",
                                             "http://127.0.0.1:%d%s" % (server.port, path)])
    if r.returncode != 0 or not os.path.exists(shot) or os.path.getsize(shot) < 1000:
        raise Failure("chromium --screenshot failed (%d): %s" % (r.returncode, r.stderr.decode(errors="replace")[-2000:]))
    with open(shot, "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            raise Failure("screenshot is not a PNG")
    peer, received = chromium_served_block(server, path)
    check_log_sequence(server, peer, received)


CLIENTS = [
    ("curl GET", "curl", curl_client(lambda url: [url + "/curl/get?a=1"], "GET /curl/get?a=1 HTTP/1.1")),
    ("curl HEAD", "curl", curl_client(lambda url: ["-I", url + "/curl/head"], "HEAD /curl/head HTTP/1.1", head_only=True)),
    ("curl POST form", "curl", curl_client(lambda url: ["-d", "name=zub&value=a%20b", url + "/form"], "POST /form HTTP/1.1")),
    ("curl chunked upload", "curl", curl_chunked),
    ("python http.client", "python3", python_client),
    ("wget", "wget", wget_client),
    ("chromium --dump-dom", "chromium", chromium_dump_dom),
    ("chromium --screenshot", "chromium", chromium_screenshot),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--only", help="run only clients whose name contains this text")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    require = os.environ.get("ZUBRELL_E2E_REQUIRE") == "1"

    server = Server(args.binary, args.out)
    passed = failed = skipped = 0
    try:
        for name, tool, check in CLIENTS:
            if args.only and args.only not in name:
                continue
            present = chromium_binary() if tool == "chromium" else shutil.which(tool)
            if not present:
                if require:
                    print("FAIL %s: %s is not installed" % (name, tool))
                    failed += 1
                else:
                    print("SKIP %s: %s is not installed" % (name, tool))
                    skipped += 1
                continue
            try:
                check(server, args.out)
                print("PASS %s" % name)
                passed += 1
            except (Failure, OSError, subprocess.TimeoutExpired, KeyError, ValueError) as e:
                print("FAIL %s: %s" % (name, e))
                failed += 1
        if server.proc.poll() is not None:
            print("FAIL server exited during the run")
            failed += 1
    finally:
        server.stop()
    print("log: %s" % server.log_path)
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
