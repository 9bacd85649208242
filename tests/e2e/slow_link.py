#!/usr/bin/env python3
"""A slow TCP link in front of the stand-in: the client's bytes go on at a fixed rate, and one
connection can be held on the link as a request that never gets through.

  slow_link.py LISTEN_PORT TARGET_PORT RATE HOLD EVENTS_FILE

Relays each connection to 127.0.0.1:TARGET_PORT. What the client sends goes on at most RATE
bytes a second (0: no limit); what the stand-in sends comes back at once. The HOLD-th
connection (counted from 1; 0 holds none) is held: nothing of it goes on either way until the
client goes. EVENTS_FILE gets a line per event, as it happens:
  conn N   connection N was accepted
  held N   connection N is held
  slow N   the first bytes of connection N went on at the slow rate
Prints "up PORT" once listening (LISTEN_PORT 0 lets the system pick).
"""
import socket
import sys
import threading
import time

lock = threading.Lock()


def event(path, text):
    with lock, open(path, "a") as f:
        f.write(text + "\n")


def upstream(src, dst, rate, told):
    try:
        while True:
            b = src.recv(max(1, rate // 20) if rate else 65536)
            if not b:
                break
            dst.sendall(b)
            if rate:
                told()
                time.sleep(len(b) / rate)
        dst.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def downstream(src, dst):
    try:
        while True:
            b = src.recv(65536)
            if not b:
                break
            dst.sendall(b)
        dst.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def hold(c):
    """Takes what the client sends and passes on nothing, until the client goes."""
    try:
        while c.recv(65536):
            pass
    except OSError:
        pass


def one(c, n, target_port, rate, held, events):
    event(events, "conn %d" % n)
    if held:
        event(events, "held %d" % n)
        hold(c)
        c.close()
        return
    t = socket.create_connection(("127.0.0.1", target_port))
    said = []

    def told():
        if not said:
            said.append(True)
            event(events, "slow %d" % n)

    down = threading.Thread(target=downstream, args=(t, c), daemon=True)
    down.start()
    upstream(c, t, rate, told)
    down.join()
    c.close()
    t.close()


def main():
    listen_port, target_port, rate, hold_nth = (int(a) for a in sys.argv[1:5])
    events = sys.argv[5]
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", listen_port))
    srv.listen(16)
    print("up %d" % srv.getsockname()[1], flush=True)
    n = 0
    while True:
        c, _ = srv.accept()
        n += 1
        threading.Thread(target=one, args=(c, n, target_port, rate, n == hold_nth, events),
                         daemon=True).start()


if __name__ == "__main__":
    main()
