#!/usr/bin/env python3
"""A stand-in remote configuration server for the client tests.

Usage: remote_peer.py REPLIES LOG
REPLIES holds the raw replies, one per connection, separated by a line
"=====" (a reply "CLOSE" closes the connection without answering, "SHORT"
and the rest of that reply sends only the head and part of the body, then
closes). Each request received is appended to LOG, followed by a line
"-----". Prints the port it listens on (127.0.0.1, picked by the system),
then serves one connection per reply and ends. Every wait is bounded, so the
server ends by itself even when the client never comes.
"""
import socket
import sys

LIMIT_SECONDS = 10


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name == b"Content-Length":
            length = int(value.strip())
    while len(body) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


def main():
    with open(sys.argv[1], "rb") as f:
        replies = f.read().split(b"\n=====\n")
    log = open(sys.argv[2], "wb")
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    server.settimeout(LIMIT_SECONDS)
    print(server.getsockname()[1], flush=True)
    for reply in replies:
        try:
            conn, _ = server.accept()
        except socket.timeout:
            break
        conn.settimeout(LIMIT_SECONDS)
        try:
            log.write(read_request(conn) + b"\n-----\n")
            log.flush()
            if reply.startswith(b"SHORT"):
                conn.sendall(reply[len(b"SHORT"):])
            elif reply != b"CLOSE":
                conn.sendall(reply)
        except (socket.timeout, OSError):
            pass
        conn.close()
    log.close()
    server.close()


if __name__ == "__main__":
    main()
