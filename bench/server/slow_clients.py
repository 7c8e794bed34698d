#!/usr/bin/env python3
"""Holds many slow or idle connections open against a server on loopback,
as a slowloris attacker would: each slow connection sends a request line and
then one header byte every few seconds, never ending its head; each idle one
sends nothing. A connection the server drops is opened again at once, so the
count held stays near the target. Connections come from many 127.x source
addresses, as from many clients. Bounded: it stops by itself after
--seconds, closing everything.

  slow_clients.py PORT [--connections 10000] [--addresses 200] [--idle-share 0.5]
                  [--byte-every 4] [--seconds 60]
Prints a line every 5 s: connections open, opened again, failed to open.
"""
import argparse
import errno
import resource
import selectors
import socket
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("port", type=int)
parser.add_argument("--connections", type=int, default=10000)
parser.add_argument("--addresses", type=int, default=200)
parser.add_argument("--idle-share", type=float, default=0.5)
parser.add_argument("--byte-every", type=float, default=4.0)
parser.add_argument("--seconds", type=float, default=60.0)
args = parser.parse_args()

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
if args.connections + 100 > hard:
    sys.exit(f"slow_clients: {args.connections} connections need a descriptor limit above {hard}")

selector = selectors.DefaultSelector()
slots = [None] * args.connections  # socket per slot, or None when it must be opened again
slow = [i >= args.connections * args.idle_share for i in range(args.connections)]
head_sent = [False] * args.connections
reopened = failed = 0
HEAD = b"GET / HTTP/1.1\r\nHost: x\r\nX-Slow: "


def source(i):
    n = i % args.addresses
    return f"127.0.{2 + n // 250}.{1 + n % 250}"


def open_slot(i):
    global failed
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.bind((source(i), 0))
        err = s.connect_ex(("127.0.0.1", args.port))
        if err not in (0, errno.EINPROGRESS):
            raise OSError(err, "connect")
    except OSError:
        s.close()
        failed += 1
        return
    head_sent[i] = False  # sent at its first turn, once connected
    selector.register(s, selectors.EVENT_READ, i)
    slots[i] = s


def close_slot(i):
    s = slots[i]
    if s is not None:
        selector.unregister(s)
        s.close()
        slots[i] = None


start = time.monotonic()
deadline = start + args.seconds
next_report = start + 5
tick = 0.25
ticks_per_byte = max(1, int(args.byte_every / tick))
turn = 0
for i in range(args.connections):
    open_slot(i)
while time.monotonic() < deadline:
    # Dropped by the server (readable with nothing, or reset): open again.
    for key, _ in selector.select(timeout=tick):
        i = key.data
        try:
            data = slots[i].recv(4096)
        except OSError:
            data = b""
        if not data:
            close_slot(i)
    for i in range(args.connections):
        if slots[i] is None and time.monotonic() < deadline:
            open_slot(i)
            reopened += 1
    # One byte to each slow connection whose turn it is.
    for i in range(turn, args.connections, ticks_per_byte):
        if slow[i] and slots[i] is not None:
            try:
                slots[i].send(b"a" if head_sent[i] else HEAD)
                head_sent[i] = True
            except BlockingIOError:
                pass
            except OSError:
                close_slot(i)
    turn = (turn + 1) % ticks_per_byte
    if time.monotonic() >= next_report:
        held = sum(s is not None for s in slots)
        print(f"slow_clients: {held} open, {reopened} opened again, {failed} failed to open", flush=True)
        next_report += 5
for i in range(args.connections):
    close_slot(i)
