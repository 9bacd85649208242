#!/usr/bin/env python3
"""A service whose proxy WebSocket never answers the proxy request, for the forwarding tests.

  silent_proxy.py PORT_FILE

Listens on a free port of 127.0.0.1 and writes it to PORT_FILE. The upgrade of
/v1/plovets/NAME/proxy is accepted and its first message (the proxy request) read, but no reply
ever comes: the connection is held until the client closes it. Prints "open N" once a request
has been read and "gone N" once its client closed the connection, N being how many are still
held. Every other request is answered 404.
"""
import os
import socket
import sys
import threading

from ws_peer import accept_key, read_frame

LOCK = threading.Lock()
held = 0


def say(word, change):
    global held
    with LOCK:
        held += change
        print("%s %d" % (word, held), flush=True)


def read_exact(c, n):
    data = b""
    while len(data) < n:
        b = c.recv(n - len(data))
        if not b:
            raise EOFError
        data += b
    return data


def one(c):
    try:
        request = b""
        while b"\r\n\r\n" not in request:
            b = c.recv(4096)
            if not b:
                return
            request += b
        lines = request.split(b"\r\n")
        target = lines[0].split(b" ")[1]
        headers = {}
        for line in lines[1:]:
            if b":" in line:
                k, v = line.split(b":", 1)
                headers[k.strip().lower()] = v.strip()
        key = headers.get(b"sec-websocket-key")
        if not (target.startswith(b"/v1/plovets/") and target.endswith(b"/proxy") and key):
            body = b'{"error":"not_found","message":"not found"}'
            c.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\n"
                      b"Content-Length: %d\r\nConnection: close\r\n\r\n%s" % (len(body), body))
            return
        accept = accept_key(key)
        c.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                  b"Connection: Upgrade\r\nSec-WebSocket-Accept: " + accept + b"\r\n\r\n")
        read_frame(lambda n: read_exact(c, n))
        say("open", 1)
        try:
            while c.recv(65536):
                pass
        except OSError:
            pass
        say("gone", -1)
    except (OSError, EOFError, IndexError):
        pass
    finally:
        c.close()


def main():
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(64)
    with open(sys.argv[1] + ".new", "w") as f:
        f.write("%d\n" % srv.getsockname()[1])
    os.rename(sys.argv[1] + ".new", sys.argv[1])
    while True:
        c, _ = srv.accept()
        threading.Thread(target=one, args=(c,), daemon=True).start()


if __name__ == "__main__":
    main()
