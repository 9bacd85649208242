#!/usr/bin/env python3
"""A TCP relay in front of the stand-in that resets the first WebSocket upgrades.

  reset_relay.py LISTEN_PORT TARGET_PORT RESETS COUNT_FILE [RATE]

Reads each connection's request head; the first RESETS upgrade requests ("Upgrade: websocket")
get a connection reset instead of an answer, everything else is relayed to 127.0.0.1:TARGET_PORT.
Prints "up" once listening and writes the number of upgrades seen to COUNT_FILE after each.
With RATE, what clients send after a request head goes on at most RATE bytes a second (a slow
service), and "slow" is printed when the first such bytes of a connection have gone on.
"""
import socket
import struct
import sys
import threading
import time


def pipe(src, dst, rate=0):
    told = False
    try:
        while True:
            b = src.recv(max(1, rate // 10) if rate else 65536)
            if not b:
                break
            dst.sendall(b)
            if rate:
                if not told:
                    print("slow", flush=True)
                    told = True
                time.sleep(len(b) / rate)
        dst.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def main():
    listen_port, target_port, resets, count_file = (
        int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    rate = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", listen_port))
    srv.listen(16)
    print("up", flush=True)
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
        up = threading.Thread(target=pipe, args=(c, t, rate), daemon=True)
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
