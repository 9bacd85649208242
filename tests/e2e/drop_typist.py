#!/usr/bin/env python3
"""Types lines into a tmux pane and drops the stand-in's exec connections while it types.

    drop_typist.py SOCKET PANE DROP_URL SECRET_FILE PREFIX [LINES]

Sends each of LINES lines (4 unless given) "PREFIX.<j> the quick brown fox jumps" as three
pieces and an Enter, a few milliseconds apart, through one tmux control client (a tmux call per
key would be a process start apiece, far slower than a typist). At a random piece between the
second line and the last the drop is posted to DROP_URL (the stand-in's, or a relay's cut) from a thread of its own, so
keys keep arriving while it runs. Prints the number of connections dropped.
"""

import json
import random
import subprocess
import sys
import threading
import time
import urllib.request


def main():
    sock, pane, drop_url, secret_file, prefix = sys.argv[1:6]
    with open(secret_file, encoding="utf-8") as f:
        secret = f.read().strip()
    lines = int(sys.argv[6]) if len(sys.argv) > 6 else 4
    pieces = []
    for j in range(1, lines + 1):
        pieces += [f"{prefix}.{j} the quick", " brown fox", " jumps", None]
    drop_at = random.randrange(4, 4 * (lines - 1))
    dropped = []

    def drop():
        req = urllib.request.Request(drop_url, data=b"", method="POST",
                                     headers={"X-Stand-In-Secret": secret})
        with urllib.request.urlopen(req, timeout=30) as r:
            dropped.append(json.load(r)["dropped"])

    tmux = subprocess.Popen(["tmux", "-L", sock, "-f", "/dev/null", "-C", "attach", "-t", pane],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    dropper = None
    for i, piece in enumerate(pieces):
        if i == drop_at:
            dropper = threading.Thread(target=drop)
            dropper.start()
        if piece is None:
            line = f"send-keys -t {pane} Enter\n"
        else:
            line = f"send-keys -t {pane} -l -- '{piece}'\n"
        tmux.stdin.write(line.encode())
        tmux.stdin.flush()
        time.sleep(0.003)
    dropper.join()
    # The control client's commands are all carried out before it sees the end of its input.
    tmux.stdin.close()
    tmux.wait(timeout=30)
    print(dropped[0] if dropped else 0)


if __name__ == "__main__":
    main()
