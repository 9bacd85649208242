"""The service's side of a WebSocket, for the scripted services of the end-to-end tests: the
upgrade's accept key, frames as a server sends them (unmasked) and frames as clients send them
(masked) read back."""
import base64
import hashlib
import struct

GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"


def accept_key(key):
    """The Sec-WebSocket-Accept value for the client's Sec-WebSocket-Key (bytes or str)."""
    if isinstance(key, str):
        key = key.encode()
    return base64.b64encode(hashlib.sha1(key + GUID).digest())


def frame(opcode, payload):
    """One final, unmasked frame."""
    n = len(payload)
    if n < 126:
        head = struct.pack("!BB", 0x80 | opcode, n)
    elif n < 65536:
        head = struct.pack("!BBH", 0x80 | opcode, 126, n)
    else:
        head = struct.pack("!BBQ", 0x80 | opcode, 127, n)
    return head + payload


def read_frame(read_exact):
    """(opcode, payload) of the client's next frame, unmasked; read_exact(n) gives exactly n
    bytes or raises EOFError."""
    b0, b1 = read_exact(2)
    n = b1 & 0x7F
    if n == 126:
        n = struct.unpack("!H", read_exact(2))[0]
    elif n == 127:
        n = struct.unpack("!Q", read_exact(8))[0]
    mask = read_exact(4) if b1 & 0x80 else b"\0\0\0\0"
    data = read_exact(n)
    return b0 & 0x0F, bytes(c ^ mask[i % 4] for i, c in enumerate(data))
