"""A small standard MIDI file writer (format 1, one chunk per track)."""

import struct


def _varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self):
        self.events = []  # (tick, order, bytes); order keeps note-offs before note-ons at one tick

    def add(self, tick, data, order=1):
        self.events.append((tick, order, len(self.events), bytes(data)))

    def note(self, tick, length, channel, key, velocity):
        self.add(tick, (0x90 | channel, key, velocity), order=1)
        self.add(tick + length, (0x80 | channel, key, 0), order=0)

    def program(self, tick, channel, program):
        self.add(tick, (0xC0 | channel, program), order=0)

    def controller(self, tick, channel, number, value):
        self.add(tick, (0xB0 | channel, number, value), order=0)

    def meta(self, tick, kind, payload):
        self.add(tick, bytes((0xFF, kind)) + _varlen(len(payload)) + bytes(payload), order=0)

    def encode(self, end_tick):
        body = b''
        now = 0
        for tick, _, _, data in sorted(self.events):
            if tick > end_tick:
                raise ValueError('event after the end of the piece')
            body += _varlen(tick - now) + data
            now = tick
        body += _varlen(end_tick - now) + b'\xff\x2f\x00'  # end of track exactly at the end
        return b'MTrk' + struct.pack('>I', len(body)) + body


def write(path, tracks, division, end_tick):
    data = b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), division)
    data += b''.join(t.encode(end_tick) for t in tracks)
    with open(path, 'wb') as f:
        f.write(data)


def tempo_track(bpm, numerator=4, denominator_power=2, name=b''):
    t = Track()
    if name:
        t.meta(0, 0x03, name)
    t.meta(0, 0x58, (numerator, denominator_power, 24, 8))
    us = int(round(60_000_000 / bpm))
    t.meta(0, 0x51, us.to_bytes(3, 'big'))
    return t
