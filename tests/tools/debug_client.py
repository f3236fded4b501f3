#!/usr/bin/env python3
"""A client of the program's loopback debug server: one request line per
connection, the answer read until the server closes it.

    debug_client.py PORT '{"cmd":"read_ram","addr":"0x80010000","len":16}'
"""

import json
import socket
import sys


def free_port():
    """A port that was free a moment ago (bound to port 0, then released)."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def raw(port, data, timeout=30.0, half_close=True):
    """Sends bytes and returns every byte of the answer."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        try:
            s.sendall(data)
            if half_close:
                s.shutdown(socket.SHUT_WR)
        except OSError:
            pass  # the server already took its line (at most 8,191 bytes) and closed
        out = b""
        while True:
            try:
                chunk = s.recv(65536)
            except ConnectionResetError:
                return out  # the server closed with bytes of ours unread (a cut line)
            if not chunk:
                return out
            out += chunk


def request(port, line, timeout=30.0):
    """Sends one request (a dict becomes a JSON line) and returns the answer
    parsed as one JSON value, or None when the server sent nothing."""
    if isinstance(line, dict):
        line = json.dumps(line)
    text = raw(port, line.encode() + b"\n", timeout).decode()
    return json.loads(text) if text.strip() else None


def wait_listening(port, proc=None, seconds=60.0):
    """Waits until the server answers the I/O thread's ping."""
    import time
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if proc is not None and proc.poll() is not None:
            return False
        try:
            if request(port, '{"cmd":"ping"}', timeout=2.0).get("pong"):
                return True
        except (OSError, ValueError, AttributeError):
            time.sleep(0.05)
    return False


if __name__ == "__main__":
    print(json.dumps(request(int(sys.argv[1]), sys.argv[2])))
