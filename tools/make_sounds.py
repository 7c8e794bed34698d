#!/usr/bin/env python3
"""Synthesizes the game's sound effects.

Run from anywhere:  python3 tools/make_sounds.py  [output root]
Writes (under resources/ of the source tree, or the given root), each
16-bit mono PCM at 22050 Hz with a canonical 44-byte header:
  sounds/0.wav  a hazard hits: a short harsh crunch with a falling thump
  sounds/1.wav  speed item: a quick rising sweep
  sounds/2.wav  life item: a bright two-note chime
The noise comes from a fixed-seed generator, so every run writes the same bytes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import wav  # noqa: E402

RATE = 22050
PEAK = 0.8


class Noise:
    """A fixed-seed linear congruential generator giving values in -1..1."""

    def __init__(self, seed=12345):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def normalise(samples, target=PEAK):
    peak = max(abs(s) for s in samples) or 1.0
    return [s * target / peak for s in samples]


def fade_edges(samples, ms=3):
    n = int(RATE * ms / 1000)
    for i in range(min(n, len(samples))):
        k = i / n
        samples[i] *= k
        samples[-1 - i] *= k
    return samples


def hit():
    length = 0.32
    noise = Noise(2026)
    out = []
    phase = 0.0
    low = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        freq = 170.0 * math.exp(-t * 9.0) + 45.0  # the thump falls in pitch
        phase += 2 * math.pi * freq / RATE
        thump = math.tanh(3.0 * math.sin(phase)) * math.exp(-t * 11.0)
        low += 0.35 * (noise.next() - low)  # darkened noise for the crunch
        crunch = low * math.exp(-t * 22.0) * 1.6
        s = thump + crunch
        out.append(math.tanh(2.2 * s))  # overdrive makes it harsh
    return fade_edges(normalise(out))


def speed_up():
    length = 0.30
    out = []
    phase = 0.0
    for i in range(int(RATE * length)):
        t = i / RATE
        freq = 330.0 * (2 ** (t / length * 2.2))  # more than two octaves up
        freq *= 1.0 + 0.03 * math.sin(2 * math.pi * 28 * t)
        phase += 2 * math.pi * freq / RATE
        square = 1.0 if math.sin(phase) >= 0 else -1.0
        tone = 0.55 * square + 0.45 * math.sin(phase)
        env = min(1.0, t / 0.01) * (1.0 - (t / length) ** 3)
        out.append(tone * env * 0.7)
    return fade_edges(normalise(out, 0.5))  # the square wave sounds loud: keep it level with the others


def chime():
    length = 0.75
    notes = [(0.0, 1318.5), (0.09, 1975.5)]  # E6 then B6
    out = [0.0] * int(RATE * length)
    for start, f in notes:
        for i in range(int(RATE * start), len(out)):
            t = i / RATE - start
            env = min(1.0, t / 0.004) * math.exp(-t * 6.0)
            bell = (math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * f * 2.76 * t) * math.exp(-t * 10)
                    + 0.2 * math.sin(2 * math.pi * f * 5.4 * t) * math.exp(-t * 18))
            out[i] += bell * env
    return fade_edges(normalise(out), ms=8)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              '..', 'resources')
    sounds = os.path.join(root, 'sounds')
    os.makedirs(sounds, exist_ok=True)
    for name, make in (('0.wav', hit), ('1.wav', speed_up), ('2.wav', chime)):
        path = os.path.join(sounds, name)
        print('writing', os.path.normpath(path))
        wav.write_pcm16_mono(path, make(), RATE)


if __name__ == '__main__':
    main()
