#!/usr/bin/env python3
"""Writes the template game's own picture, sound and tune.

Run from anywhere:  python3 tools/make_template_assets.py  [output folder]
Writes (under examples/template/ of the source tree, or the given folder):
  pictures/SHIP.bmp  32 x 32, 24-bit  a small green rocket; black is transparent
  sounds/blip.wav    0.12 s, 22050 Hz, 16-bit mono: a falling square blip
  music/loop.mid     4 bars of 4/4 at 120 BPM, a bass and a bell on a C-Am-F-G
                     round; every track ends on the end of bar 4, so it loops
The output is the same on every run; only the Python 3 standard library is used.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import bmp, midi, wav  # noqa: E402


def ship():
    image = []
    for y in range(32):
        row = []
        for x in range(32):
            dx = abs(x - 15.5)
            body = y >= 4 and y <= 24 and dx <= 2 + (y - 4) * 0.25
            fins = 18 <= y <= 28 and dx <= 3 + (y - 18) * 0.9 and dx >= 4
            flame = 25 <= y <= 30 and dx <= (31 - y) * 0.6
            window = (x - 15.5) ** 2 + (y - 13) ** 2 <= 6
            if window:
                row.append((200, 240, 255))
            elif body:
                row.append((60, 200 - (y * 3), 90))
            elif fins:
                row.append((230, 230, 60))
            elif flame:
                row.append((255, 120 + (30 - y) * 20, 30))
            else:
                row.append(None)
        image.append(row)
    return image


def blip(rate=22050):
    samples = []
    n = int(rate * 0.12)
    phase = 0.0
    for i in range(n):
        t = i / n
        phase += (1200 - 800 * t) / rate
        square = 1.0 if (phase % 1.0) < 0.5 else -1.0
        samples.append(0.45 * square * (1 - t) ** 2)
    return samples


def loop():
    division = 480
    bar = 4 * division
    tempo = midi.tempo_track(120, name=b'template loop')
    bass, bell = midi.Track(), midi.Track()
    bass.program(0, 0, 33)
    bell.program(0, 1, 9)
    roots = [48, 45, 41, 43]              # C, A, F, G
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]
    for b, (root, chord) in enumerate(zip(roots, chords)):
        for beat in range(4):
            bass.note(b * bar + beat * division, division - 40, 0, root if beat % 2 == 0 else root + 7, 96)
        for step, key in enumerate(chord + (chord[1],)):
            bell.note(b * bar + step * division, division // 2, 1, key + 12, 72)
    return [tempo, bass, bell], division, 4 * bar


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                                                              'examples', 'template')
    for folder in ('pictures', 'sounds', 'music'):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
    bmp.write_24bit(os.path.join(root, 'pictures', 'SHIP.bmp'), ship())
    wav.write_pcm16_mono(os.path.join(root, 'sounds', 'blip.wav'), blip(), 22050)
    tracks, division, end = loop()
    midi.write(os.path.join(root, 'music', 'loop.mid'), tracks, division, end)


if __name__ == '__main__':
    main()
