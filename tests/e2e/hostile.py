#!/usr/bin/env python3
"""Hostile clients, faults and load against the built zubrell, on loopback only.

Every case is bounded in count and time. After each one the server must still
be up and answer the next client. Exit status 0 when every check passed.
"""

import argparse
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time

from real_clients import Failure, Server, check_response, exchange

GET = b"GET /ok HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"


def still_answers(server):
    page = check_response(exchange(server.port, GET))
    if "Parsed OK, valid." not in page:
        raise Failure("no report page after the case")


def count(server, needle):
    return server.read_log().count(needle)


def wait_count(server, needle, n, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if count(server, needle) >= n:
            return
        time.sleep(0.05)
    raise Failure("expected %d of %r in the log, saw %d" % (n, needle, count(server, needle)))


# --- cases -------------------------------------------------------------------

def close_after_sending(server):
    for _ in range(20):
        s = socket.create_connection(("127.0.0.1", server.port))
        s.sendall(GET)
        s.close()
    still_answers(server)


def reset_before_reading(server):
    for _ in range(20):
        s = socket.create_connection(("127.0.0.1", server.port))
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        s.sendall(GET)
        s.close()  # RST
    still_answers(server)


def never_sends(server):
    idle = socket.create_connection(("127.0.0.1", server.port))
    try:
        time.sleep(0.2)
        still_answers(server)
    finally:
        idle.close()


def empty_connection(server):
    before = count(server, b"Bad request: ")
    if exchange(server.port, b"") != b"":
        raise Failure("bytes sent for an empty connection")
    wait_count(server, b"Bad request: ", before + 1)
    still_answers(server)


def exact_4096_without_shutdown(server):
    # A full first read waits up to two seconds for more; then the text ends.
    line = b"GET /x HTTP/1.1\r\nHost: a\r\nX-Pad: "
    data = line + b"p" * (4096 - len(line) - 4) + b"\r\n\r\n"
    assert len(data) == 4096
    start = time.time()
    raw = exchange(server.port, data, shutdown=False)
    waited = time.time() - start
    check_response(raw)
    if waited < 1.5:
        raise Failure("answered after %.2f s, before the wait for more" % waited)


def big_text(server, data):
    """A text far larger than one read. The server reads until the first read
    that comes back short and parses what it has: a text that arrives faster
    than it is read is parsed whole, one that the reader catches up with is
    parsed cut short. A cut-short text is a bad request (no answer), or, since
    a plain body is the rest of the text whatever its Content-Length says, an
    answered request whose answer meets our unsent bytes and resets. Either
    way the connection must end in the log and the server must go on."""
    closed_before = count(server, b"Connection closed.\n")
    try:
        raw = exchange(server.port, data, timeout=120)
    except (ConnectionResetError, BrokenPipeError):
        raw = b""
    if raw:
        page = check_response(raw)
        if "Parsed OK, valid." not in page:
            raise Failure("no verdict in the answer")
        print("   answered in full (%d bytes)" % len(raw))
    else:
        print("   cut short at a short receive")
    wait_count(server, b"Connection closed.\n", closed_before + 1, timeout=120)
    still_answers(server)


def big_plain_body(server):
    body = b"b" * (64 * 1024 * 1024)
    head = b"POST /big HTTP/1.1\r\nHost: a\r\nContent-Length: %d\r\n\r\n" % len(body)
    big_text(server, head + body)


def long_path(server):
    path = b"/" + b"a" * (1024 * 1024)
    big_text(server, b"GET " + path + b" HTTP/1.1\r\nHost: a\r\n\r\n")


def many_open_connections(server):
    held = []
    try:
        for _ in range(2000):
            held.append(socket.create_connection(("127.0.0.1", server.port), timeout=30))
        still_answers(server)
    finally:
        for s in held:
            s.close()
    still_answers(server)


class Skip(Exception):
    pass


def wrk_load(server):
    if not shutil.which("wrk"):
        if os.environ.get("ZUBRELL_E2E_REQUIRE") == "1":
            raise Failure("wrk is not installed")
        raise Skip("wrk is not installed")
    before = count(server, b"Response sent\n")
    r = subprocess.run(["wrk", "-t", "4", "-c", "64", "-d", "10s", "http://127.0.0.1:%d/load" % server.port],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    out = r.stdout.decode(errors="replace")
    m = re.search(r"(\d+) requests in", out)
    if r.returncode != 0 or not m:
        raise Failure("wrk failed: %s" % out)
    done = int(m.group(1))
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    if errors:
        raise Failure("wrk saw non-2xx responses: %s" % out)
    # wrk counts completed responses; the server logs one line per response
    # sent. Responses to requests that wrk cut off at the end are logged
    # without being counted, so wait for the log to settle and compare.
    still_answers(server)
    time.sleep(1)
    sent = count(server, b"Response sent\n") - before - 1
    if sent < done:
        raise Failure("wrk counted %d responses, the log %d" % (done, sent))
    print("   wrk: %d responses in 10 s (%.0f req/s), log: %d" % (done, done / 10.0, sent))
    if sent > done + 64:
        raise Failure("log shows %d responses, wrk %d (more than one per connection apart)" % (sent, done))


CASES = [
    ("clients that close right after sending", close_after_sending),
    ("clients that reset before reading", reset_before_reading),
    ("a client that never sends", never_sends),
    ("an empty connection", empty_connection),
    ("exactly 4096 bytes without shutdown", exact_4096_without_shutdown),
    ("a 64 MiB plain body", big_plain_body),
    ("a 1 MiB request target", long_path),
    ("2000 connections held open", many_open_connections),
    ("wrk load, 10 s, 64 connections", wrk_load),
]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--only")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    server = Server(args.binary, args.out)
    passed = failed = skipped = 0
    try:
        for name, case in CASES:
            if args.only and args.only not in name:
                continue
            try:
                case(server)
                if server.proc.poll() is not None:
                    raise Failure("the server exited")
                print("PASS %s" % name)
                passed += 1
            except Skip as e:
                print("SKIP %s: %s" % (name, e))
                skipped += 1
            except (Failure, OSError) as e:
                print("FAIL %s: %s" % (name, e))
                failed += 1
                if server.proc.poll() is not None:
                    break
    finally:
        server.stop()
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
