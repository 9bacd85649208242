#!/usr/bin/env python3
"""Ends of a TCP connection whose client half-closes, for the forwarding tests.

  half_close.py serve HOST PORT      a target that reads each connection to the end of its
                                     input, prints "ended BYTES" (bytes read), then sends
                                     answer(bytes read) and closes; prints "up" once listening
  half_close.py reply HOST PORT      a target that reads each connection up to the request's last
                                     byte, a newline, then sends answer(bytes read) and closes
  half_close.py echo HOST PORT       a target that echoes, and ends its side after its input ended
  half_close.py client PORT BYTES [LIMIT]
                                     sends BYTES bytes (the last a newline) to 127.0.0.1:PORT,
                                     shuts its sending side down, and copies everything that
                                     comes back to stdout; fails when nothing comes for LIMIT
                                     seconds
  half_close.py answer BYTES         what the serving target answers to BYTES bytes of input
"""
import socket
import sys
import threading

ANSWER_SIZE = 5 << 20
# Connections end at once on their own threads: their lines must not run into each other.
PRINT_LOCK = threading.Lock()


def answer(read):
    head = b"read %d\n" % read
    body = bytes(ord("a") + i % 26 for i in range(26)) * (ANSWER_SIZE // 26 + 1)
    return (head + body)[:ANSWER_SIZE]


def serve(mode, host, port):
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((host, port))
    srv.listen(16)
    print("up", flush=True)

    def one(c):
        read = 0
        while True:
            b = c.recv(65536)
            if not b:
                break
            read += len(b)
            if mode == "echo":
                c.sendall(b)
            if mode == "reply" and b.endswith(b"\n"):
                break
        if mode == "serve":
            with PRINT_LOCK:
                print("ended %d" % read, flush=True)
        try:
            if mode in ("serve", "reply"):
                c.sendall(answer(read))
            c.shutdown(socket.SHUT_WR)
        except OSError:
            pass  # the connection was closed: nobody is left to answer
        c.close()

    while True:
        c, _ = srv.accept()
        threading.Thread(target=one, args=(c,), daemon=True).start()


def client(port, size, limit):
    c = socket.create_connection(("127.0.0.1", port))
    c.sendall(b"x" * (size - 1) + b"\n")
    c.shutdown(socket.SHUT_WR)
    c.settimeout(limit)
    out = sys.stdout.buffer
    while True:
        try:
            b = c.recv(65536)
        except socket.timeout:
            sys.exit("the connection is still open after %s seconds" % limit)
        if not b:
            break
        out.write(b)
    out.flush()


def main():
    cmd = sys.argv[1]
    if cmd in ("serve", "reply", "echo"):
        serve(cmd, sys.argv[2], int(sys.argv[3]))
    elif cmd == "client":
        client(int(sys.argv[2]), int(sys.argv[3]),
               float(sys.argv[4]) if len(sys.argv) > 4 else None)
    elif cmd == "answer":
        sys.stdout.buffer.write(answer(int(sys.argv[2])))
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
