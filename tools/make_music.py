#!/usr/bin/env python3
"""Writes the game's two tunes as standard MIDI files (format 1, General MIDI).

Run from anywhere:  python3 tools/make_music.py  [output root]
Writes (under resources/ of the source tree, or the given root):
  music/bg.mid  the play music: 24 bars of 4/4 at 140 BPM (about 41 s) in F major,
                square lead, electric piano off-beats, octave bass and drums;
                the last bar's fill and run lead back into the first bar, and
                the end of every track lies exactly on the end of bar 24, so the
                piece loops without a gap
  music/go.mid  the game-over phrase: 3 bars at 90 BPM (8 s), settling on D minor
The melodies are our own, written out in the note tables below.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import midi  # noqa: E402

DIVISION = 480          # ticks per quarter note
EIGHTH = DIVISION // 2
BAR = 8 * EIGHTH

LEAD, BASS, KEYS, EXTRA, DRUMS = 0, 1, 2, 3, 9
GM_SQUARE_LEAD, GM_FINGER_BASS, GM_EPIANO, GM_STRINGS, GM_TIMPANI = 80, 33, 4, 48, 47
KICK, SNARE, CLOSED_HAT, OPEN_HAT, CRASH = 36, 38, 42, 46, 49

_NOTE = re.compile(r'^([A-G])([#b]?)(-?\d)$')
_STEPS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def key(name):
    """'C4' is 60; sharps '#' and flats 'b' are allowed."""
    m = _NOTE.match(name)
    base = _STEPS[m.group(1)] + {'': 0, '#': 1, 'b': -1}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + base


def bars(text):
    """A melody table: bars split by '|', notes as NAME:EIGHTHS, 'r' a rest."""
    out = []
    for bar in text.split('|'):
        notes = []
        for item in bar.split():
            name, length = item.split(':')
            notes.append((None if name == 'r' else key(name), int(length)))
        if sum(n for _, n in notes) != 8:
            raise ValueError('bar does not fill 8 eighths: ' + bar)
        out.append(notes)
    return out


# --- bg.mid --------------------------------------------------------------------

BG_CHORDS = ('F C/E Dm Bb F C Bb C  Dm Bb F C Dm Bb Gm C  F C/E Dm Bb F C Bb C').split()

CHORDS = {  # bass note, keyboard voicing
    'F': ('F2', ('A3', 'C4', 'F4')),
    'C/E': ('E2', ('G3', 'C4', 'E4')),
    'Dm': ('D2', ('A3', 'D4', 'F4')),
    'Bb': ('Bb1', ('Bb3', 'D4', 'F4')),
    'C': ('C2', ('G3', 'C4', 'E4')),
    'Gm': ('G1', ('Bb3', 'D4', 'G4')),
    'A7': ('A1', ('G3', 'C#4', 'E4')),
}

BG_MELODY = bars(
    # A: bars 1-8
    "C5:1 F5:1 A5:2 G5:1 F5:1 A5:1 C6:1 | Bb5:2 A5:1 G5:1 E5:2 C5:2 |"
    "D5:1 F5:1 A5:1 D6:1 C6:2 A5:2 | Bb5:1 A5:1 G5:1 F5:1 D5:2 F5:2 |"
    "A5:1 A5:1 C6:1 A5:1 G5:1 F5:1 G5:1 A5:1 | G5:2 E5:1 C5:1 G5:2 Bb5:2 |"
    "D6:1 C6:1 Bb5:1 A5:1 G5:1 F5:1 D5:1 F5:1 | E5:2 G5:2 C6:3 r:1 |"
    # B: bars 9-16
    "A5:3 F5:1 D5:2 F5:2 | D6:3 Bb5:1 F5:2 Bb5:2 | C6:3 A5:1 F5:2 A5:2 |"
    "G5:1 A5:1 G5:1 F5:1 E5:2 G5:2 | F5:1 A5:1 D6:1 A5:1 F6:2 E6:1 D6:1 |"
    "D6:2 Bb5:2 F5:2 D6:2 | Bb5:1 A5:1 G5:1 A5:1 Bb5:2 D6:2 | C6:2 E6:2 G6:2 E6:1 C6:1 |"
    # A': bars 17-24, the last bar runs back up into the first
    "C5:1 F5:1 A5:2 G5:1 F5:1 A5:1 C6:1 | Bb5:2 A5:1 G5:1 E5:2 C5:2 |"
    "D5:1 F5:1 A5:1 D6:1 C6:2 A5:2 | Bb5:1 A5:1 G5:1 F5:1 D5:2 F5:2 |"
    "A5:1 A5:1 C6:1 A5:1 G5:1 F5:1 G5:1 A5:1 | G5:2 E5:1 G5:1 C6:2 Bb5:2 |"
    "D6:1 C6:1 Bb5:1 A5:1 G5:2 F5:2 | G5:1 E5:1 C5:1 E5:1 G5:1 Bb5:1 A5:1 G5:1")


def _lead(track, melody, channel, velocity, legato):
    tick = 0
    for bar in melody:
        for k, length in bar:
            if k is not None:
                track.note(tick, int(length * EIGHTH * legato), channel, k, velocity)
            tick += length * EIGHTH
    return tick


def make_bg(path):
    end = len(BG_CHORDS) * BAR
    tempo = midi.tempo_track(140, name=b'Quillon play')
    lead, keys, bass, drums = midi.Track(), midi.Track(), midi.Track(), midi.Track()
    for track, channel, program, volume, pan in ((lead, LEAD, GM_SQUARE_LEAD, 92, 64), (keys, KEYS, GM_EPIANO, 88, 48),
                                                 (bass, BASS, GM_FINGER_BASS, 110, 64), (drums, DRUMS, 0, 100, 64)):
        if channel != DRUMS:
            track.program(0, channel, program)
        track.controller(0, channel, 7, volume)
        track.controller(0, channel, 10, pan)
    if _lead(lead, BG_MELODY, LEAD, 100, 0.85) != end:
        raise ValueError('melody and chords differ in length')

    for b, chord in enumerate(BG_CHORDS):
        start = b * BAR
        root, voicing = CHORDS[chord]
        for e in range(8):  # octave bass in eighths
            bass.note(start + e * EIGHTH, 200, BASS, key(root) + (12 if e % 2 else 0), 100 if e % 2 == 0 else 84)
        for e in (1, 3, 5, 7):  # off-beat stabs
            for n in voicing:
                keys.note(start + e * EIGHTH, 170, KEYS, key(n), 72)
        last = b == len(BG_CHORDS) - 1
        for e in range(8):
            t = start + e * EIGHTH
            if e in (0, 4) or (e == 5 and b % 2 == 1):
                drums.note(t, 120, DRUMS, KICK, 110)
            if e in (2, 6) or (last and e >= 4):
                drums.note(t, 120, DRUMS, SNARE, 100 if e in (2, 6) else 70 + 8 * (e - 4))
            if last and e >= 4:  # a fill of sixteenths into the loop's first bar
                drums.note(t + EIGHTH // 2, 60, DRUMS, SNARE, 74 + 8 * (e - 4))
            elif e == 7 and b % 4 == 3:
                drums.note(t, 200, DRUMS, OPEN_HAT, 80)
            else:
                drums.note(t, 60, DRUMS, CLOSED_HAT, 70 if e % 2 else 88)
        if b % 8 == 0:
            drums.note(start, 400, DRUMS, CRASH, 96)
    midi.write(path, [tempo, lead, keys, bass, drums], DIVISION, end)


# --- go.mid --------------------------------------------------------------------

GO_CHORDS = ['Bb', 'A7', 'Dm']
GO_MELODY = bars("F5:2 D5:1 F5:1 Bb5:2 A5:2 | G5:2 E5:1 C#5:1 E5:2 A4:2 | D5:8")


def make_go(path):
    end = len(GO_CHORDS) * BAR
    tempo = midi.tempo_track(90, name=b'Quillon game over')
    lead, strings, bass, extra = midi.Track(), midi.Track(), midi.Track(), midi.Track()
    for track, channel, program, volume in ((lead, LEAD, GM_SQUARE_LEAD, 90), (strings, KEYS, GM_STRINGS, 96),
                                            (bass, BASS, GM_FINGER_BASS, 104), (extra, EXTRA, GM_TIMPANI, 100)):
        track.program(0, channel, program)
        track.controller(0, channel, 7, volume)
    tick = 0
    for b, bar in enumerate(GO_MELODY):
        for k, length in bar:
            last = b == len(GO_MELODY) - 1
            held = length * EIGHTH if last else int(length * EIGHTH * 0.9)
            lead.note(tick, held, LEAD, k, 96)
            tick += length * EIGHTH
    for b, chord in enumerate(GO_CHORDS):
        root, voicing = CHORDS[chord]
        for n in voicing:
            strings.note(b * BAR, BAR, KEYS, key(n), 80)
        bass.note(b * BAR, BAR - (0 if b == len(GO_CHORDS) - 1 else 30), BASS, key(root), 96)
    extra.note(2 * BAR, BAR // 2, EXTRA, key('D2'), 110)
    midi.write(path, [tempo, lead, strings, bass, extra], DIVISION, end)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              '..', 'resources')
    music = os.path.join(root, 'music')
    os.makedirs(music, exist_ok=True)
    for name, make in (('bg.mid', make_bg), ('go.mid', make_go)):
        path = os.path.join(music, name)
        print('writing', os.path.normpath(path))
        make(path)


if __name__ == '__main__':
    main()
