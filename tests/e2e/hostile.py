#!/usr/bin/env python3
"""Hostile clients, faults and load against the built zubrell, on loopback only.

Every case is bounded in count and time. After each one the server must still
be up and answer the next client. Exit status 0 when every check passed.
"""

import argparse
import errno
import fcntl
import os
import re
import resource
import shutil
import socket
import struct
import subprocess
import sys
import termios
import threading
import time

from real_clients import Failure, Server, check_response, exchange, free_port, taken_port, START_TRIES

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
    parsed cut short. A cut-short text is a bad request (no answer, and the
    close over our unsent bytes may reset), or, since a plain body is the rest
    of the text whatever its Content-Length says, an answered request, whose
    answer must then arrive whole. Either way the connection must end in the
    log and the server must go on."""
    closed_before = count(server, b"Connection closed.\n")
    try:
        raw = exchange(server.port, data, timeout=120)
    except OSError as e:
        # A bad request closes over our unsent bytes: the send, the shutdown
        # or the read then meets the reset.
        if e.errno not in (errno.ECONNRESET, errno.EPIPE, errno.ENOTCONN):
            raise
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


def read_to_end(s):
    out = b""
    while True:
        try:
            piece = s.recv(65536)
        except ConnectionResetError:
            raise Failure("reset after %d bytes of the answer" % len(out))
        if not piece:
            return out
        out += piece


def upload_read_whole(port, body_size):
    """One POST sent in a single sendall, then the answer read to its end."""
    body = b"u" * body_size
    data = b"POST /up HTTP/1.1\r\nHost: a\r\nContent-Length: %d\r\n\r\n" % body_size + body
    with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
        s.sendall(data)
        out = read_to_end(s)
    check_response(out)  # the whole body, as long as its Content-Length
    return len(out)


def uploads_answered_whole(server):
    # The server answers what it read by the first short receive and then
    # must not reset the connection over the upload it never read.
    for size in (1024 * 1024, 16 * 1024 * 1024):
        lengths = [upload_read_whole(server.port, size) for _ in range(20)]
        print("   %d MiB: 20 of 20 answers whole, %d to %d bytes" % (size >> 20, min(lengths), max(lengths)))
    still_answers(server)


def send_in_pieces(s, head, body, piece=64 * 1024, gap=0.01):
    """The head on its own, as clients write it, then the body in pieces."""
    s.sendall(head)
    for at in range(0, len(body), piece):
        time.sleep(gap)
        s.sendall(body[at:at + piece])


def uploads_in_pieces_answered_whole(server):
    # The first short receive ends the text while most of the upload is
    # still on its way: the close must wait for it instead of resetting.
    size = 2 * 1024 * 1024
    head = b"POST /up HTTP/1.1\r\nHost: a\r\nContent-Length: %d\r\n\r\n" % size
    lengths = []
    for _ in range(20):
        with socket.create_connection(("127.0.0.1", server.port), timeout=60) as s:
            send_in_pieces(s, head, b"u" * size)
            out = read_to_end(s)
        check_response(out)
        lengths.append(len(out))
    print("   20 of 20 answers whole, %d to %d bytes" % (min(lengths), max(lengths)))
    still_answers(server)


def cut_chunked_request_after_a_get(server):
    # A GET and the start of a chunked upload behind it: the GET is answered
    # while the rest of the upload is still on its way, and the close must
    # wait for it instead of resetting.
    chunk = b"%x\r\n%s\r\n" % (60000, b"c" * 60000)
    head = GET + b"POST /up HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n"
    for _ in range(20):
        with socket.create_connection(("127.0.0.1", server.port), timeout=60) as s:
            send_in_pieces(s, head, chunk * 30 + b"0\r\n\r\n")
            out = read_to_end(s)
        check_response(out)
    print("   20 of 20 answers whole")
    still_answers(server)


def sender_without_end(server):
    # A client that never stops sending after its request still gets its
    # answer, and its connection is closed after the bounded wait.
    s = socket.create_connection(("127.0.0.1", server.port), timeout=60)
    try:
        s.sendall(GET)
        time.sleep(0.3)  # the first receive ends short: the request alone
        answer = []

        def read():
            out = b""
            try:
                while True:
                    piece = s.recv(65536)
                    if not piece:
                        break
                    out += piece
            except OSError:
                pass
            answer.append(out)

        reader = threading.Thread(target=read)
        reader.start()
        start = time.time()
        chunk = b"x" * 65536
        try:
            while time.time() - start < 60:
                s.sendall(chunk)
        except OSError:
            pass
        waited = time.time() - start
        reader.join(30)
        check_response(answer[0] if answer else b"")
        if waited >= 60:
            raise Failure("still open after 60 s of sending")
        print("   closed after %.1f s of sending" % waited)
    finally:
        s.close()
    still_answers(server)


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


# --- cases with a server of their own ---------------------------------------

def own_server(binary, stdout, stderr, preexec_fn=None):
    """The server started on a free port with the given output streams, once
    it accepts connections; started anew when its port was taken meanwhile.
    Gives the process and its port; stderr must be a pipe."""
    for _ in range(START_TRIES):
        port = free_port()
        proc = subprocess.Popen([binary, "-p", str(port)], stdout=stdout, stderr=stderr,
                                stdin=subprocess.DEVNULL, preexec_fn=preexec_fn)
        deadline = time.time() + 10
        while time.time() < deadline and proc.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return proc, port
            except OSError:
                time.sleep(0.05)
        if proc.poll() is None:
            proc.kill()
            raise Failure("the server never accepted a connection")
        err = proc.stderr.read()
        if not taken_port(err):
            raise Failure("the server exited with %s: %r" % (proc.returncode, err))
    raise Failure("no free port in %d tries" % START_TRIES)


def exit_status(proc, timeout=60):
    try:
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise Failure("the server did not end")


def keep_requesting(port, data, stop):
    while not stop.is_set():
        try:
            exchange(port, data, timeout=10)
        except OSError:
            time.sleep(0.01)


def log_reader_goes_away(binary, out_dir):
    # Connection threads are busy parsing long requests when the log's
    # reader dies; the main thread's next write fails and ends the program:
    # with status 1 and its error line, never a crash.
    accept_lines = b"".join(b"Accept: text/html;q=0.%d\r\n" % (i % 10) for i in range(20000))
    data = b"GET /a HTTP/1.1\r\nHost: a\r\n" + accept_lines + b"\r\n"
    for run in range(5):
        fifo = os.path.join(out_dir, "log-fifo-%d" % run)
        if os.path.exists(fifo):
            os.unlink(fifo)
        os.mkfifo(fifo)
        reader = subprocess.Popen(["cat", fifo], stdout=subprocess.DEVNULL)
        with open(fifo, "wb") as log:
            proc, port = own_server(binary, log, subprocess.PIPE)
        stop = threading.Event()
        clients = [threading.Thread(target=keep_requesting, args=(port, data, stop)) for _ in range(8)]
        for c in clients:
            c.start()
        time.sleep(1)
        reader.kill()
        reader.wait()
        status = exit_status(proc)
        stop.set()
        for c in clients:
            c.join()
        err = proc.stderr.read().decode("latin-1")
        os.unlink(fifo)
        if status != 1 or "zubrell: <stdout>: write: Broken pipe\n" not in err:
            raise Failure("run %d: status %s, stderr %r" % (run + 1, status, err[-500:]))
    print("   5 of 5 runs: status 1 with the error line")


def pipe_bytes(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def unread_stderr(binary, out_dir):
    # Clients that reset before their answer make the connection threads
    # report errors into a standard error nobody reads, until its pipe is
    # full. The log and the answers to other clients must go on.
    with open(os.path.join(out_dir, "unread-stderr.log"), "wb") as log:
        proc, port = own_server(binary, log, subprocess.PIPE)
    try:
        for _ in range(3000):
            s = socket.create_connection(("127.0.0.1", port), timeout=30)
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            s.sendall(GET)
            s.close()
        deadline = time.time() + 30
        while pipe_bytes(proc.stderr.fileno()) < 60000 and time.time() < deadline:
            time.sleep(0.05)
        held = pipe_bytes(proc.stderr.fileno())
        if held < 60000:
            raise Failure("standard error holds only %d bytes; the case needs it full" % held)
        page = check_response(exchange(port, GET, timeout=30))
        if "Parsed OK, valid." not in page:
            raise Failure("no report page")
        print("   answered with %d bytes waiting in standard error" % held)
    finally:
        proc.kill()
        proc.wait()


def full_log_file(binary, out_dir):
    # A log file that reaches the file size limit is an output error: the
    # error line and status 1, not death by SIGXFSZ.
    limit = 200 * 1024

    def limit_files():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    pad = b"GET /f HTTP/1.1\r\nHost: a\r\nX-Pad: " + b"p" * 2000 + b"\r\n\r\n"
    with open(os.path.join(out_dir, "limited.log"), "wb") as log:
        proc, port = own_server(binary, log, subprocess.PIPE, preexec_fn=limit_files)
    sent = 0
    while proc.poll() is None and sent < 10000:
        try:
            exchange(port, pad, timeout=10)
        except OSError:
            pass
        sent += 1
    status = exit_status(proc)
    err = proc.stderr.read().decode("latin-1")
    if status != 1 or "zubrell: <stdout>: write: File too large\n" not in err:
        raise Failure("status %s after %d requests, stderr %r" % (status, sent, err[-500:]))
    print("   status 1 with the error line after %d requests" % sent)


OWN_SERVER_CASES = [
    ("the log's reader goes away under load", log_reader_goes_away),
    ("standard error that nobody reads", unread_stderr),
    ("a log file at the file size limit", full_log_file),
]


CASES = [
    ("clients that close right after sending", close_after_sending),
    ("clients that reset before reading", reset_before_reading),
    ("a client that never sends", never_sends),
    ("an empty connection", empty_connection),
    ("exactly 4096 bytes without shutdown", exact_4096_without_shutdown),
    ("1 MiB and 16 MiB uploads, 20 each, answers read whole", uploads_answered_whole),
    ("2 MiB uploads in 64 KiB pieces 10 ms apart, 20, answers read whole", uploads_in_pieces_answered_whole),
    ("a GET, then a chunked upload in pieces, 20, answers read whole", cut_chunked_request_after_a_get),
    ("a client that sends without end", sender_without_end),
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
    for name, case in OWN_SERVER_CASES:
        if args.only and args.only not in name:
            continue
        try:
            case(args.binary, args.out)
            print("PASS %s" % name)
            passed += 1
        except (Failure, OSError) as e:
            print("FAIL %s: %s" % (name, e))
            failed += 1
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
