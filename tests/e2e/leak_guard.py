#!/usr/bin/env python3
"""The proxy of every end-to-end test: a loopback listener that records each connection it gets.

  leak_guard.py PORT_FILE LOG

The harness points the proxy variables at it. Loopback addresses never go through a proxy, so a
connection here is a request meant for a host beyond this machine: its first line ("CONNECT
host:443 HTTP/1.1", "GET http://host/ HTTP/1.1") goes to LOG, and it is refused with 403
without anything being sent on. Writes its port to PORT_FILE once listening.
"""
import os
import socket
import sys
import threading


def record(conn, log, lock):
    with conn:
        conn.settimeout(5)
        data = b""
        try:
            while b"\n" not in data and len(data) < 4096:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
        except OSError:
            pass
        line = data.split(b"\n", 1)[0].strip().decode("utf-8", "replace") or "(nothing sent)"
        with lock, open(log, "a") as f:
            f.write(line + "\n")
        try:
            conn.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        except OSError:
            pass


def main():
    port_file, log = sys.argv[1], sys.argv[2]
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(16)
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % srv.getsockname()[1])
    os.rename(port_file + ".tmp", port_file)
    lock = threading.Lock()
    while True:
        conn, peer = srv.accept()
        # Recorded at once: the test may end before the request's first line is read.
        with lock, open(log, "a") as f:
            f.write("connection from %s:%d\n" % peer[:2])
        threading.Thread(target=record, args=(conn, log, lock), daemon=True).start()


if __name__ == "__main__":
    main()
