#!/usr/bin/env python3
"""A service whose WebSockets end with a close frame and then keep their TCP connection open,
leaving the end of the connection to the client; and a local client for forwarded ports.

  close_hold.py serve LOG [CODE]
      Listens on a loopback port the system picks and prints "up PORT". For any plovet NAME:
        /v1/plovets/NAME/exec   sends "hello from NAME" on standard output and the exit report
                                0 (none for a plovet named "noexit"), then a close frame
        /v1/plovets/NAME/proxy  answers the first message {"host", "port"} with "connected",
                                sends greeting(HOST:PORT), then a close frame
      The close frame carries CODE (1000 unless given). The connection then stays open until the
      client closes it, and LOG gets "PATH reply CODE held SECONDS": the code of the client's
      answering close frame (none: no answer) and the time from our close frame to the client's
      end of the TCP connection. Any other request gets 404 and "PATH unknown" in LOG.
  close_hold.py read PORT COUNT LIMIT
      Connects to 127.0.0.1:PORT COUNT times in a row, each time reading to the end of the
      stream without sending anything; fails when a connection has not ended after LIMIT
      seconds. Prints what the last one read.
  close_hold.py greeting TARGET
      What the proxy sends for TARGET.
"""
import http.server
import json
import socket
import socketserver
import struct
import sys
import threading
import time
import urllib.parse

from ws_peer import accept_key, frame, read_frame

LOG_LOCK = threading.Lock()


def greeting(target):
    line = ("hello from %s\n" % target).encode()
    # Larger than one message and one socket buffer, so that a lost piece would show.
    return line + bytes(ord("a") + i % 26 for i in range(300000)) + b"\n"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def read_exact(self, n):
        data = self.rfile.read(n)
        if len(data) < n:
            raise EOFError
        return data

    def log(self, line):
        with LOG_LOCK, open(self.server.log_path, "a") as f:
            f.write(line + "\n")

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        parts = path.split("/")
        kind = parts[4] if len(parts) == 5 and parts[1:3] == ["v1", "plovets"] else ""
        if kind not in ("exec", "proxy") or self.headers.get("Upgrade", "").lower() != "websocket":
            return self.not_found(path)
        accept = accept_key(self.headers["Sec-WebSocket-Key"])
        self.send_response(101)
        self.send_header("Upgrade", "websocket")
        self.send_header("Connection", "Upgrade")
        self.send_header("Sec-WebSocket-Accept", accept.decode())
        self.end_headers()
        self.wfile.flush()
        out = self.wfile
        if kind == "exec":
            name = urllib.parse.unquote(parts[3])
            out.write(frame(2, b"\x01hello from %s\n" % name.encode()))
            if name != "noexit":
                out.write(frame(1, json.dumps({"type": "exit", "exit_code": 0}).encode()))
        else:
            opcode, data = read_frame(self.read_exact)
            init = json.loads(data)
            target = "%s:%d" % (init["host"], init["port"])
            out.write(frame(1, json.dumps({"status": "connected", "target": target}).encode()))
            body = greeting(target)
            half = len(body) // 2
            out.write(frame(2, body[:half]))
            out.write(frame(2, body[half:]))
        out.write(frame(8, struct.pack("!H", self.server.code)))
        out.flush()
        closed_at = time.monotonic()
        reply = "none"
        try:
            while True:
                opcode, data = read_frame(self.read_exact)
                if opcode == 8:
                    reply = str(struct.unpack("!H", data[:2])[0]) if len(data) >= 2 else "empty"
        except (EOFError, OSError, ValueError):
            pass
        self.log("%s reply %s held %.2f" % (path, reply, time.monotonic() - closed_at))
        self.close_connection = True

    def do_HEAD(self):
        self.not_found(urllib.parse.urlsplit(self.path).path)

    def not_found(self, path):
        self.log("%s unknown" % path)
        body = json.dumps({"error": "not found"}).encode()
        self.send_response(404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(log_path, code):
    srv = Server(("127.0.0.1", 0), Handler)
    srv.log_path = log_path
    srv.code = code
    print("up %d" % srv.server_address[1], flush=True)
    srv.serve_forever()


def read(port, count, limit):
    got = b""
    for i in range(count):
        c = socket.create_connection(("127.0.0.1", port))
        c.settimeout(limit)
        got = b""
        while True:
            try:
                b = c.recv(65536)
            except socket.timeout:
                sys.exit("connection %d still open after %s seconds, %d bytes read"
                         % (i + 1, limit, len(got)))
            if not b:
                break
            got += b
        c.close()
    sys.stdout.buffer.write(got)


def main():
    cmd = sys.argv[1]
    if cmd == "serve":
        serve(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 1000)
    elif cmd == "read":
        read(int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]))
    elif cmd == "greeting":
        sys.stdout.buffer.write(greeting(sys.argv[2]))
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
