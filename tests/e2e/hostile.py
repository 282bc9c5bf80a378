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
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

from real_clients import Failure, Server, check_response, exchange, exchange_on, free_port, taken_port, START_TRIES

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


def answer_with_late_bytes(port, body_size, late, rcvbuf=None, delay=0.05):
    """A POST with the right Content-Length in one write (its body of "<"
    makes a page four times as long), then, after a delay, more bytes on the
    same connection (a pipelined request, or the stray CRLF some clients send
    after a body); the answer read to its end. Gives the number of bytes
    read, or raises on a reset."""
    data = b"POST /late HTTP/1.1\r\nHost: a\r\nContent-Length: %d\r\n\r\n" % body_size + b"<" * body_size
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if rcvbuf:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
    s.settimeout(60)
    with s:
        s.connect(("127.0.0.1", port))
        s.sendall(data)
        time.sleep(delay)
        s.sendall(late)
        out = read_to_end(s)
    check_response(out)
    return len(out)


def late_bytes_after_the_request(server):
    # The server has answered and closes; bytes the client sends after that
    # must not reset the connection while the answer's tail still waits in
    # the server's send queue.
    cases = [
        ("16 KiB POST, 16 KiB receive buffer, a pipelined GET", 16 * 1024, GET, 16 * 1024),
        ("16 KiB POST, 16 KiB receive buffer, a late CRLF", 16 * 1024, b"\r\n", 16 * 1024),
        ("64 KiB POST, default buffers, a pipelined GET", 64 * 1024, GET, None),
    ]
    for name, size, late, rcvbuf in cases:
        lengths = [answer_with_late_bytes(server.port, size, late, rcvbuf) for _ in range(10)]
        print("   %s: 10 of 10 answers whole (%d bytes)" % (name, lengths[0]))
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


def ensure_ended(proc):
    if proc.poll() is None:
        proc.kill()
        proc.wait()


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


def wait_count_in_file(path, needle, n, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        with open(path, "rb") as f:
            if f.read().count(needle) >= n:
                return
        time.sleep(0.05)
    raise Failure("%s never showed %d of %r" % (path, n, needle))


def wait_in_file(path, needle, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        with open(path, "rb") as f:
            if needle in f.read():
                return
        time.sleep(0.05)
    raise Failure("%s never showed %r" % (path, needle))


def accepted_line(sock):
    return ("Accepted connection from %s:%d\n" % sock.getsockname()).encode()


def reset(sock):
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    sock.close()


def started_with_closed(binary, fds, stdout, ready):
    """The server started with the given standard descriptors closed, once
    ready(port) holds; started anew when it exits, as it does when its port
    was taken meanwhile (its standard error may be closed, so that is not
    looked for). Nothing connects before ready does."""
    def close_fds():
        for fd in fds:
            os.close(fd)

    for _ in range(START_TRIES):
        port = free_port()
        proc = subprocess.Popen([binary, "-p", str(port)], stdout=stdout, preexec_fn=close_fds)
        deadline = time.time() + 10
        while proc.poll() is None and time.time() < deadline:
            if ready(port):
                return proc, port
            time.sleep(0.05)
        if proc.poll() is None:
            proc.kill()
            proc.wait()
            raise Failure("the server never became ready")
        proc.wait()
    raise Failure("the server exited with status %s, %d times" % (proc.returncode, START_TRIES))


def standard_descriptors_are_null(proc, fds):
    for fd in fds:
        target = os.readlink("/proc/%d/fd/%d" % (proc.pid, fd))
        if target != "/dev/null":
            raise Failure("descriptor %d is %s" % (fd, target))


def closed_stdin_and_stderr(binary, out_dir):
    # Started as "zubrell -p P <&- 2>&-" does: descriptors 0 and 2 must not
    # go to the listener and the first client, or the error line of a client
    # that resets would be sent to that client before its answer.
    log_path = os.path.join(out_dir, "closed-stdin-stderr.log")

    def listening(port):
        with open(log_path, "rb") as f:
            return b"Listening on port %d...\n" % port in f.read()

    with open(log_path, "wb") as log:
        # No probe connection: the first client must be the first accepted.
        proc, port = started_with_closed(binary, (0, 2), log, listening)
    try:
        holder = socket.create_connection(("127.0.0.1", port), timeout=30)
        wait_in_file(log_path, accepted_line(holder))
        # The resetter's thread waits in its first receive when the reset
        # comes, and reports "recv: Connection reset by peer".
        resetter = socket.create_connection(("127.0.0.1", port), timeout=30)
        wait_in_file(log_path, accepted_line(resetter))
        time.sleep(0.2)
        reset(resetter)
        time.sleep(0.3)
        raw = exchange_on(holder, GET)
        if not raw.startswith(b"HTTP/1.1 200 OK\r\n"):
            raise Failure("the answer begins %r" % raw[:80])
        check_response(raw)
        standard_descriptors_are_null(proc, (0, 2))
    finally:
        proc.kill()
        proc.wait()


def closed_standard_descriptors(binary, out_dir):
    # With standard output closed as well the log goes nowhere, and the
    # server still serves.
    answers = []

    def answered(port):
        try:
            answers.append(exchange(port, GET, timeout=10))
            return True
        except ConnectionRefusedError:
            return False

    proc, port = started_with_closed(binary, (0, 1, 2), None, answered)
    try:
        check_response(answers[-1])
        standard_descriptors_are_null(proc, (0, 1, 2))
    finally:
        proc.kill()
        proc.wait()


def full_pipe(size):
    """A pipe of the given size that is already full: every write to it waits
    until someone reads, and nobody does. Gives both ends."""
    r, w = os.pipe()
    fcntl.fcntl(w, fcntl.F_SETPIPE_SZ, size)
    # Non-blocking only while it is filled here, before the server has it.
    flags = fcntl.fcntl(w, fcntl.F_GETFL)
    fcntl.fcntl(w, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    try:
        while True:
            os.write(w, b"x" * 512)
    except BlockingIOError:
        pass
    fcntl.fcntl(w, fcntl.F_SETFL, flags)
    return r, w


def sanitized(binary):
    """Whether the binary runs under the sanitizers. Their run-time checks
    open pipes of their own (to probe memory), so they fail spuriously while
    the process has no descriptor left."""
    out = subprocess.run(["ldd", binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    return b"libasan" in out or b"libubsan" in out


def limit_descriptors(n):
    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (n, n))
    return limit


def hold_idle_clients(port, n):
    # Clients beyond what the server can accept wait in the listen backlog.
    return [socket.create_connection(("127.0.0.1", port), timeout=30) for _ in range(n)]


def answered_after_shortage(port):
    start = time.time()
    page = check_response(exchange(port, GET, timeout=20))
    if "Parsed OK, valid." not in page:
        raise Failure("no report page")
    return time.time() - start


def out_of_descriptors_with_stalled_stderr(binary, out_dir):
    # Idle clients use up the server's descriptors while its standard error
    # is a full pipe that nobody reads. The accept loop retries and reports
    # that, but must never wait on standard error: once the clients leave,
    # a new client is answered.
    if sanitized(binary):
        raise Skip("needs a build without sanitizers")
    r, w = full_pipe(4096)
    try:
        with open(os.path.join(out_dir, "stalled-stderr.log"), "wb") as log:
            proc, port = own_server(binary, log, w, preexec_fn=limit_descriptors(64))
    finally:
        os.close(w)
    try:
        held = hold_idle_clients(port, 70)
        time.sleep(3)  # some thirty failed accepts, each retried
        for s in held:
            s.close()
        took = answered_after_shortage(port)
        print("   answered %.2f s after the idle clients left" % took)
    finally:
        proc.kill()
        proc.wait()
        os.close(r)


def out_of_descriptors_reported_once(binary, out_dir):
    # With a standard error that is read, the shortage is reported when it
    # starts and, with its count, when accepts succeed again; an error of a
    # connection thread still has its own line.
    if sanitized(binary):
        raise Skip("needs a build without sanitizers")
    log_path = os.path.join(out_dir, "shortage.log")
    with open(log_path, "wb") as log:
        proc, port = own_server(binary, log, subprocess.PIPE, preexec_fn=limit_descriptors(64))
    err = b""
    try:
        held = hold_idle_clients(port, 70)
        start = b"zubrell: accept: Too many open files\n"
        deadline = time.time() + 20
        while start not in err and time.time() < deadline:
            err += os.read(proc.stderr.fileno(), 65536)
        time.sleep(1)  # some ten more failed accepts
        for s in held:
            s.close()
        answered_after_shortage(port)
        # Reset only once accepted: a reset that meets the connection still
        # in the backlog (the shortage may come back for a moment) reports
        # nothing.
        resetter = socket.create_connection(("127.0.0.1", port), timeout=30)
        wait_in_file(log_path, accepted_line(resetter))
        time.sleep(0.2)
        reset(resetter)
        # The interrupt ends the process at once: the connection thread's
        # line must be out before it.
        deadline = time.time() + 20
        while b"Connection reset by peer" not in err and time.time() < deadline:
            if select.select([proc.stderr], [], [], 0.1)[0]:
                err += os.read(proc.stderr.fileno(), 65536)
        proc.send_signal(signal.SIGINT)
        exit_status(proc)
        err += proc.stderr.read()
    finally:
        ensure_ended(proc)
    # The shortage may come back for a moment while the released clients'
    # threads close their sockets and the backlog is accepted: each time is
    # one pair of lines.
    lines = err.decode("latin-1").splitlines()
    shortage = [l for l in lines if l.startswith("zubrell: accept: ")]
    rest = [l for l in lines if l not in shortage]
    first_ended = re.fullmatch(r"zubrell: accept: Too many open files: ended after (\d+) failed accepts",
                               shortage[1] if len(shortage) > 1 else "")
    pairs_whole = len(shortage) % 2 == 0 and all(
        shortage[i] == "zubrell: accept: Too many open files" and
        re.fullmatch(r"zubrell: accept: Too many open files: ended after \d+ failed accepts", shortage[i + 1])
        for i in range(0, len(shortage), 2))
    if not first_ended or not pairs_whole or int(first_ended.group(1)) < 5:
        raise Failure("standard error: %r" % err[-2000:])
    if rest != ["zubrell: recv: Connection reset by peer"]:
        raise Failure("standard error besides the shortage: %r" % rest)
    print("   %s" % shortage[1])


def tasks_of_user(uid):
    """The threads of all processes that the user runs now."""
    n = 0
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                if os.stat("/proc/" + pid).st_uid == uid:
                    n += len(os.listdir("/proc/%s/task" % pid))
            except OSError:
                pass
    return n


def limit_threads(spare):
    """A preexec function that leaves the server threads for at most about
    `spare` tasks. The limit on processes holds for unprivileged users only,
    so as root the server runs as nobody."""
    nobody = 65534
    uid = nobody if os.geteuid() == 0 else os.geteuid()
    limit = tasks_of_user(uid) + spare

    def limit_and_drop():
        resource.setrlimit(resource.RLIMIT_NPROC, (limit, limit))
        if os.geteuid() == 0:
            os.setgroups([])
            os.setgid(nobody)
            os.setuid(nobody)
    return limit_and_drop


def out_of_threads_reported(binary, out_dir):
    # Idle clients take a connection thread each until no thread can be
    # started: the clients beyond are refused and closed, and each refusal
    # is on standard error, as its line or within a count of dropped lines.
    # Once the clients leave, a new client is answered.
    where = tempfile.mkdtemp()
    try:
        os.chmod(where, 0o755)  # a binary that nobody can run
        copy = os.path.join(where, "zubrell")
        shutil.copy(binary, copy)
        os.chmod(copy, 0o755)
        log_path = os.path.join(out_dir, "out-of-threads.log")
        with open(log_path, "wb") as log:
            proc, port = own_server(copy, log, subprocess.PIPE, preexec_fn=limit_threads(20))
        err = []
        reader = threading.Thread(target=lambda: err.append(proc.stderr.read()))
        reader.start()
        try:
            held = hold_idle_clients(port, 60)
            wait_count_in_file(log_path, b"Accepted connection from", 61)
            time.sleep(0.5)
            refused = 0
            for s in held:
                s.setblocking(False)
                try:
                    refused += s.recv(1) == b""
                except BlockingIOError:
                    pass
            for s in held:
                s.close()
            answered_after_shortage(port)
            proc.send_signal(signal.SIGINT)
            status = exit_status(proc)
        finally:
            ensure_ended(proc)
            reader.join()
    finally:
        shutil.rmtree(where)
    text = err[0].decode("latin-1") if err else ""
    lines = text.splitlines()
    refusals = [l for l in lines if l.startswith("zubrell: cannot start a connection thread: ")]
    counts = [re.fullmatch(r"zubrell: (\d+) error lines? dropped", l) for l in lines]
    dropped = sum(int(m.group(1)) for m in counts if m)
    if status != 252 or refused == 0 or len(refusals) + dropped != refused or \
            len(refusals) + sum(1 for m in counts if m) != len(lines):
        raise Failure("status %s, %d refused, standard error %r" % (status, refused, text[-1000:]))
    print("   %d refused, %d lines and %d in counts on standard error" % (refused, len(refusals), dropped))


def texts_of_clients(n):
    """A request text just under 4096 bytes for each client, each its own."""
    texts = []
    for i in range(n):
        head = b"GET /%d HTTP/1.1\r\nHost: a\r\nX-Pad: " % i
        fill = (b"%d-" % i) * 4000
        texts.append(head + fill[:4090 - len(head)] + b"\r\n\r\n")
    return texts


KNOWN_LINE = re.compile(rb"(Accepted connection from|Received request\(s\) from) 127\.0\.0\.1:\d+|Parsed OK, valid|"
                        rb"Sending response\.\.\. |Response sent|Connection closed\.|zubrell: Orvalle|Release .*|"
                        rb"Listening on port \d+\.\.\.|Bad request: .*|or .*|\s*not expecting .*|"
                        rb"\s*(symbol|match with) .*|\s*unexpected .*|")


def check_lines_whole(log, texts, answered):
    """Every line of the log is one of the server's own or a line of a text,
    and each text that was answered stands whole in the log, once. Gives
    the number of texts answered."""
    text_lines = set()
    for t in texts:
        text_lines.update(t.split(b"\n"))
    for t, ok in zip(texts, answered):
        if ok and log.count(b"\n" + t + b"\n") != 1:
            raise Failure("a received text is not whole in the log")
    for line in log.split(b"\n"):
        if line not in text_lines and not KNOWN_LINE.fullmatch(line):
            raise Failure("a mixed line: %r" % line[:200])
    return sum(answered)


def serve_texts(port, texts, clients=None, timeout=60):
    """Sends each text on a connection of its own, clients at a time (all at
    once by default); gives for each whether its answer came whole."""
    answered = [False] * len(texts)
    todo = list(range(len(texts)))
    lock = threading.Lock()

    def client():
        while True:
            with lock:
                if not todo:
                    return
                i = todo.pop()
            try:
                check_response(exchange(port, texts[i], timeout=timeout))
                answered[i] = True
            except (Failure, OSError):
                pass  # a text cut at a short receive gets no answer

    threads = [threading.Thread(target=client) for _ in range(clients or len(texts))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return answered


class SlowReader:
    """Reads a descriptor in small pieces with pauses, until stopped or at
    its end, keeping what it read."""

    def __init__(self, read, piece=1024, pause=0.001):
        self.got = []
        self.stop = threading.Event()
        self.read, self.piece, self.pause = read, piece, pause
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    def run(self):
        while not self.stop.is_set():
            try:
                piece = self.read(self.piece)
            except (socket.timeout, BlockingIOError, InterruptedError):
                continue
            except OSError:  # a pty's master reads EIO once the server is gone
                break
            if not piece:
                break
            self.got.append(piece)
            time.sleep(self.pause)

    def log(self):
        return b"".join(self.got)

    def wait_for(self, needle, n, timeout=60):
        deadline = time.time() + timeout
        while self.log().count(needle) < n and time.time() < deadline:
            time.sleep(0.05)

    def end(self):
        self.stop.set()
        self.thread.join()
        return self.log()


def readable_within(fd, timeout):
    def read(n):
        if not select.select([fd], [], [], timeout)[0]:
            raise socket.timeout()
        return os.read(fd, n)
    return read


def log_to_slow_socket(binary, out_dir):
    # Standard output a stream socket whose reader is slow: a write that
    # waits for room goes out in pieces, so only the log's lock keeps
    # concurrent lines whole.
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    theirs.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
    ours.settimeout(0.5)
    reader = SlowReader(ours.recv)
    n = 64
    texts = texts_of_clients(n)
    try:
        proc, port = own_server(binary, theirs.fileno(), subprocess.PIPE)
        theirs.close()
        try:
            answered = serve_texts(port, texts)
            reader.wait_for(b"Connection closed.\n", n + 1)
        finally:
            proc.kill()
            proc.wait()
    finally:
        log = reader.end()
        ours.close()
    if not all(answered):
        raise Failure("%d of %d texts answered" % (sum(answered), n))
    check_lines_whole(log, texts, answered)
    print("   %d texts of %d bytes, every line whole" % (n, len(texts[0])))


def log_to_nonblocking_pipe(binary, out_dir):
    # Standard output a pipe that its reader made non-blocking (the flag
    # belongs to the pipe, so the server shares it), read slowly: a write
    # that finds the pipe full waits for room, and every line stays whole.
    r, w = os.pipe()
    fcntl.fcntl(w, fcntl.F_SETPIPE_SZ, 4096)
    fcntl.fcntl(w, fcntl.F_SETFL, fcntl.fcntl(w, fcntl.F_GETFL) | os.O_NONBLOCK)
    reader = SlowReader(readable_within(r, 0.5))
    n = 64
    texts = texts_of_clients(n) + [b"GET /small-%d HTTP/1.1\r\nHost: a\r\n\r\n" % i for i in range(n)]
    try:
        proc, port = own_server(binary, w, subprocess.PIPE)
        os.close(w)
        try:
            answered = serve_texts(port, texts)
            reader.wait_for(b"Connection closed.\n", 2 * n + 1)
            proc.send_signal(signal.SIGINT)
            status = exit_status(proc)
        finally:
            ensure_ended(proc)
    finally:
        log = reader.end()
        os.close(r)
    err = proc.stderr.read()
    if status != 252 or err:
        raise Failure("status %s, stderr %r" % (status, err[-500:]))
    if not all(answered):
        raise Failure("%d of %d texts answered" % (sum(answered), len(texts)))
    check_lines_whole(log, texts, answered)
    print("   %d texts, every line whole, status 252 on SIGINT" % len(texts))


def raw_pty():
    """A pseudo-terminal without output processing, as a log reader: the
    master end to read, the slave end for the server's standard output."""
    import pty
    import tty
    master, slave = pty.openpty()
    tty.setraw(slave)
    return master, slave


def log_on_a_terminal_stopped_and_continued(binary, out_dir):
    # Standard output a terminal, and job control stops and continues the
    # server again and again (Ctrl+Z, fg): a stop cuts a terminal write
    # short, so only the log's lock keeps concurrent lines whole.
    master, slave = raw_pty()
    reader = SlowReader(readable_within(master, 0.5), piece=4096, pause=0.0005)
    texts = []
    for i in range(160):
        lines = b"".join(b"X-Pad-%d: %s\r\n" % (k, (b"%d-" % i) * 30) for k in range(200 + (i % 6) * 100))
        texts.append(b"GET /%d HTTP/1.1\r\nHost: a\r\n" % i + lines + b"\r\n")
    stop = threading.Event()
    try:
        # A process group of its own in this session, so that the stop
        # signal is not discarded as it is for an orphaned group.
        proc, port = own_server(binary, slave, subprocess.PIPE, preexec_fn=os.setpgrp)
        os.close(slave)
        stops = [0]

        def stop_and_continue():
            while not stop.is_set():
                time.sleep(0.03)
                proc.send_signal(signal.SIGTSTP)
                time.sleep(0.002)
                proc.send_signal(signal.SIGCONT)
                stops[0] += 1

        stopper = threading.Thread(target=stop_and_continue)
        stopper.start()
        try:
            answered = serve_texts(port, texts, clients=16)
        finally:
            stop.set()
            stopper.join()
            proc.send_signal(signal.SIGCONT)
        reader.wait_for(b"Connection closed.\n", len(texts) + 1)
        proc.kill()
        proc.wait()
    finally:
        log = reader.end()
        os.close(master)
    whole = check_lines_whole(log, texts, answered)
    if whole < len(texts) // 2:
        raise Failure("only %d of %d texts answered" % (whole, len(texts)))
    print("   %d texts of 9 to 27 KB answered and whole in the log, %d stops" % (whole, stops[0]))


def client_controls_on_a_terminal(binary, out_dir):
    # A client's text logged to a terminal shows the bytes that a terminal
    # takes as controls escaped and its other bytes as they are; logged to
    # a file, it stands byte for byte as sent.
    body = b"\x1b]0;owned\x07\x1b[2J a\rb \x9b2J caf\xc3\xa9\t\\x"
    text = b"POST /c HTTP/1.1\r\nHost: a\r\nContent-Length: %d\r\n\r\n" % len(body) + body
    shown = text.replace(body, b"\\x1b]0;owned\\x07\\x1b[2J a\\x0db \\x9b2J caf\xc3\xa9\t\\x")
    master, slave = raw_pty()
    reader = SlowReader(readable_within(master, 0.5), pause=0)
    try:
        proc, port = own_server(binary, slave, subprocess.PIPE)
        os.close(slave)
        try:
            check_response(exchange(port, text))
            reader.wait_for(b"Connection closed.\n", 2)
        finally:
            proc.kill()
            proc.wait()
    finally:
        log = reader.end()
        os.close(master)
    if b"\n" + shown + b"\nParsed OK, valid\n" not in log:
        raise Failure("the terminal shows %r" % log[-400:])
    path = os.path.join(out_dir, "controls.log")
    with open(path, "wb") as f:
        proc, port = own_server(binary, f, subprocess.PIPE)
    try:
        check_response(exchange(port, text))
        wait_in_file(path, b"\n" + text + b"\nParsed OK, valid\n")
    finally:
        proc.kill()
        proc.wait()
    print("   escaped on the terminal, byte for byte in the file")


def fatal_error_with_stalled_stderr(binary, out_dir):
    # Standard error a full pipe that nobody reads when the log's reader
    # goes away: the run must still end, with status 1, in bounded time.
    r_err, w_err = full_pipe(4096)
    r_out, w_out = os.pipe()
    try:
        proc, port = own_server(binary, w_out, w_err)
    finally:
        os.close(w_out)
        os.close(w_err)
    try:
        os.close(r_out)
        r_out = None
        start = time.time()
        try:
            exchange(port, GET, timeout=5)
        except OSError:
            pass
        try:
            status = proc.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("still running 20 s after its log's reader went away")
        took = time.time() - start
    finally:
        ensure_ended(proc)
        os.close(r_err)
        if r_out is not None:
            os.close(r_out)
    if status != 1:
        raise Failure("status %s" % status)
    print("   status 1 after %.1f s" % took)


OWN_SERVER_CASES = [
    ("the log's reader goes away under load", log_reader_goes_away),
    ("standard error that nobody reads", unread_stderr),
    ("a log file at the file size limit", full_log_file),
    ("standard input and standard error closed", closed_stdin_and_stderr),
    ("all three standard descriptors closed", closed_standard_descriptors),
    ("out of descriptors with a full standard error", out_of_descriptors_with_stalled_stderr),
    ("out of descriptors reported when it starts and ends", out_of_descriptors_reported_once),
    ("out of threads, every refusal reported", out_of_threads_reported),
    ("the log on a socket with a slow reader", log_to_slow_socket),
    ("the log on a non-blocking pipe with a slow reader", log_to_nonblocking_pipe),
    ("the log on a terminal, stopped and continued", log_on_a_terminal_stopped_and_continued),
    ("a client's control bytes on a terminal and in a file", client_controls_on_a_terminal),
    ("a fatal error while standard error is stalled", fatal_error_with_stalled_stderr),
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
    ("bytes sent after the request: pipelined GET, late CRLF, 10 each", late_bytes_after_the_request),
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
        except Skip as e:
            print("SKIP %s: %s" % (name, e))
            skipped += 1
        except (Failure, OSError) as e:
            print("FAIL %s: %s" % (name, e))
            failed += 1
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
