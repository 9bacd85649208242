#!/usr/bin/env python3
"""A TCP relay in front of the stand-in that resets the first WebSocket upgrades.

  reset_relay.py LISTEN_PORT TARGET_PORT RESETS COUNT_FILE

LISTEN_PORT 0 lets the system pick a free port. Reads each connection's request head; the first RESETS upgrade requests ("Upgrade: websocket")
get a connection reset instead of an answer, everything else is relayed to 127.0.0.1:TARGET_PORT.
Prints "up PORT" once listening and writes the number of upgrades seen to COUNT_FILE after each.
"""
import socket
import struct
import sys
import threading


def pipe(src, dst):
    try:
        while True:
            b = src.recv(65536)
            if not b:
                break
            dst.sendall(b)
        dst.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def main():
    listen_port, target_port, resets, count_file = (
        int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", listen_port))
    srv.listen(16)
    print("up %d" % srv.getsockname()[1], flush=True)
    upgrades = 0
    lock = threading.Lock()

    def one(c):
        nonlocal upgrades
        head = b""
        while b"\r\n\r\n" not in head:
            b = c.recv(65536)
            if not b:
                c.close()
                return
            head += b
        if b"upgrade: websocket" in head.lower():
            with lock:
                upgrades += 1
                n = upgrades
                with open(count_file, "w") as f:
                    f.write("%d\n" % n)
            if n <= resets:
                c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                c.close()
                return
        t = socket.create_connection(("127.0.0.1", target_port))
        t.sendall(head)
        up = threading.Thread(target=pipe, args=(c, t), daemon=True)
        up.start()
        pipe(t, c)
        up.join()
        c.close()
        t.close()

    while True:
        c, _ = srv.accept()
        threading.Thread(target=one, args=(c,), daemon=True).start()


if __name__ == "__main__":
    main()
