#!/usr/bin/env python3
"""An HTTP relay in front of the stand-in whose file reads stop part-way.

  cut_read.py LISTEN_PORT TARGET_URL MODE STAGE_FILE

Every request is relayed to TARGET_URL as it came, except file reads (".../fs/read"), whose
answer is the stand-in's status and body sent, by MODE:
  before  not at all: the answer waits before its first byte
  during  the first half of the body under the full Content-Length, then it waits
  after   the whole body in one chunk, without the last (empty) chunk, then it waits
  cut     the first half of the body under the full Content-Length, then the connection ends
  whole   all of it
Writes MODE to STAGE_FILE once a read stopped there (for "cut", once it ended). A waiting
answer waits until the client goes (or 60 s). Prints "up" once listening.
"""
import http.client
import http.server
import sys
import urllib.parse

MODE = sys.argv[3]
STAGE = sys.argv[4]
TARGET = urllib.parse.urlsplit(sys.argv[2])
HOP_HEADERS = {"connection", "keep-alive", "transfer-encoding", "content-length"}


def reached():
    with open(STAGE, "w") as f:
        f.write(MODE + "\n")


class Relay(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def relay(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        conn = http.client.HTTPConnection(TARGET.hostname, TARGET.port, timeout=60)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_HEADERS}
        conn.request(self.command, self.path, body=body, headers=headers)
        answer = conn.getresponse()
        data = answer.read()
        conn.close()
        return answer, data

    def wait_for_client(self):
        self.wfile.flush()
        self.connection.settimeout(60)
        try:
            while self.connection.recv(65536):
                pass
        except OSError:
            pass
        self.close_connection = True

    def handle_any(self):
        is_read = urllib.parse.urlsplit(self.path).path.endswith("/fs/read")
        if is_read and MODE == "before":
            reached()
            return self.wait_for_client()
        answer, data = self.relay()
        if not is_read or answer.status != 200 or MODE == "whole":
            self.send_response(answer.status)
            for k, v in answer.getheaders():
                if k.lower() not in HOP_HEADERS:
                    self.send_header(k, v)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if MODE == "after":
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"%x\r\n" % len(data) + data + b"\r\n")
        else:
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
        if MODE == "cut":
            self.wfile.flush()
            self.close_connection = True
            reached()
            return
        reached()
        self.wait_for_client()

    do_GET = do_PUT = do_POST = do_DELETE = handle_any


def main():
    srv = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Relay)
    srv.daemon_threads = True
    print("up", flush=True)
    srv.serve_forever()


if __name__ == "__main__":
    main()
