#!/usr/bin/env python3
"""A TCP relay in front of the stand-in that resets the first WebSocket upgrades, and can cut the
upgraded connections the way a service that goes away without a close frame does.

  reset_relay.py LISTEN_PORT TARGET_PORT RESETS COUNT_FILE [RATE [CUT_PORT]]

LISTEN_PORT 0 lets the system pick a free port. Reads each connection's request head; the first
RESETS upgrade requests ("Upgrade: websocket") get a connection reset instead of an answer,
everything else is relayed to 127.0.0.1:TARGET_PORT.
Prints "up PORT" once listening and writes the number of upgrades seen to COUNT_FILE after each.
With RATE (0: no limit), what clients send after a request head goes on at most RATE bytes a
second (a slow service), and "slow" is printed when the first such bytes of a connection have
gone on.

With CUT_PORT, any HTTP request to 127.0.0.1:CUT_PORT cuts every relayed upgrade that is still
open and answers {"dropped": N}. A cut ends the relay's side towards the client (FIN), passes on
what the client sent until it falls quiet (what was on its way when the end reached it), and
drops everything the client sends after that; the stand-in's side is ended after what was
passed on, so its session stays for a re-attach.
"""
import json
import os
import select
import socket
import struct
import sys
import threading
import time

# How long the client must have been quiet after a cut's end before what it sends is dropped.
QUIET = 0.25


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


class Upgrade:
    """One relayed upgrade that a cut can end."""

    def __init__(self, client, target):
        self.client = client
        self.target = target
        self.wake_r, self.wake_w = os.pipe()
        self.cut = threading.Event()

    def request_cut(self):
        os.write(self.wake_w, b"x")

    def upstream(self):
        """Client to stand-in, in one thread, so that nothing read before the cut is dropped."""
        c, t = self.client, self.target
        try:
            while True:
                ready, _, _ = select.select([c, self.wake_r], [], [])
                if self.wake_r in ready and not self.cut.is_set():
                    os.read(self.wake_r, 1)
                    c.shutdown(socket.SHUT_WR)
                    # What the client wrote before the end reached it may still be on its way
                    # (a writer descheduled between its check and its write): that goes on until
                    # the client has been quiet for QUIET seconds; whatever comes later is
                    # dropped. A client that noticed the end writes nothing more on this
                    # connection, so it falls quiet at once.
                    while True:
                        ready, _, _ = select.select([c], [], [], QUIET)
                        if not ready:
                            break
                        b = c.recv(65536)
                        if not b:
                            break
                        t.sendall(b)
                    t.shutdown(socket.SHUT_WR)
                    self.cut.set()
                    continue
                if c in ready:
                    b = c.recv(65536)
                    if not b:
                        break
                    if not self.cut.is_set():
                        t.sendall(b)
            if not self.cut.is_set():
                t.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def downstream(self):
        """Stand-in to client; after the cut the stand-in's last output is read and dropped."""
        try:
            while True:
                b = self.target.recv(65536)
                if not b:
                    break
                if not self.cut.is_set():
                    try:
                        self.client.sendall(b)
                    except OSError:
                        pass
            if not self.cut.is_set():
                self.client.shutdown(socket.SHUT_WR)
        except OSError:
            pass


def main():
    listen_port, target_port, resets, count_file = (
        int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
    rate = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    cut_port = int(sys.argv[6]) if len(sys.argv) > 6 else 0
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", listen_port))
    srv.listen(16)
    upgrades = 0
    live = set()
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
        upgrade = b"upgrade: websocket" in head.lower()
        if upgrade:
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
        if upgrade and cut_port:
            u = Upgrade(c, t)
            with lock:
                live.add(u)
            down = threading.Thread(target=u.downstream, daemon=True)
            down.start()
            u.upstream()
            down.join()
            with lock:
                live.discard(u)
            os.close(u.wake_r)
            os.close(u.wake_w)
        else:
            up = threading.Thread(target=pipe, args=(c, t, rate), daemon=True)
            up.start()
            pipe(t, c)
            up.join()
        c.close()
        t.close()

    def cuts(cs):
        while True:
            r, _ = cs.accept()
            req = b""
            while b"\r\n\r\n" not in req:
                b = r.recv(65536)
                if not b:
                    break
                req += b
            with lock:
                cut = [u for u in live if not u.cut.is_set()]
            for u in cut:
                u.request_cut()
            for u in cut:
                u.cut.wait(30)
            body = json.dumps({"dropped": len(cut)}).encode()
            r.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n"
                      b"Connection: close\r\n\r\n%s" % (len(body), body))
            r.close()

    if cut_port:
        cs = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        cs.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        cs.bind(("127.0.0.1", cut_port))
        cs.listen(16)
        threading.Thread(target=cuts, args=(cs,), daemon=True).start()
    print("up %d" % srv.getsockname()[1], flush=True)
    while True:
        c, _ = srv.accept()
        threading.Thread(target=one, args=(c,), daemon=True).start()


if __name__ == "__main__":
    main()
