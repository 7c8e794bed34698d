#!/usr/bin/env python3
"""Checks the generated assets against the game's needs and prints a summary.

Run from anywhere:  python3 tools/check_assets.py  [resources root]  [--render]
For every picture: size, bit depth, BI_RGB, bottom-up, no opaque pixel so dark
that a 16-bit display would take it for the transparent black, and the layout
rules (an empty column 165 in the logo, a pale and seamless background tile).
For every wave: the canonical 44-byte PCM header and a length under a second.
For every tune: a well-formed standard MIDI file, its length in seconds, and
that each track ends exactly on a bar line. With --render the tunes are also
played through libfluidsynth (if present) into WAV files in /tmp, to listen to
or measure with sox. Exits 1 when a check fails.
"""

import ctypes
import ctypes.util
import os
import struct
import sys

PICTURES = {  # name: (width, height, bits)
    'bitmaps/IDB_OPEN1.bmp': (166, 36, 24), 'bitmaps/IDB_OPEN2.bmp': (163, 20, 24),
    'bitmaps/IDB_DOWN.bmp': (350, 150, 8), 'bitmaps/IDB_ME.bmp': (750, 50, 24),
    'bitmaps/IDB_BACK.bmp': (50, 50, 8), 'bitmaps/IDB_END.bmp': (200, 28, 24),
    'icons/MAIN.bmp': (32, 32, 32),
}
SOUNDS = ['sounds/0.wav', 'sounds/1.wav', 'sounds/2.wav']
TUNES = {'music/bg.mid': (30.0, 60.0), 'music/go.mid': (5.0, 10.0)}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print('  FAIL', what)


def read_bmp(path):
    data = open(path, 'rb').read()
    magic, size, _, _, offset = struct.unpack_from('<2sIHHI', data, 0)
    hsize, w, h, planes, bits, comp, _, _, _, used, _ = struct.unpack_from('<IiiHHIIiiII', data, 14)
    palette = []
    if bits == 8:
        count = used or 256
        palette = [struct.unpack_from('<BBBx', data, 54 + 4 * i)[::-1] for i in range(count)]
    stride = ((w * bits + 31) // 32) * 4
    rows = []
    for y in range(abs(h)):
        src = (abs(h) - 1 - y) if h > 0 else y
        base = offset + src * stride
        row = []
        for x in range(w):
            if bits == 8:
                row.append(palette[data[base + x]] + (255,))
            elif bits == 24:
                b, g, r = data[base + 3 * x: base + 3 * x + 3]
                row.append((r, g, b, 255))
            else:
                b, g, r, a = data[base + 4 * x: base + 4 * x + 4]
                row.append((r, g, b, a))
        rows.append(row)
    return dict(magic=magic, size=size, filesize=len(data), header=hsize, w=w, h=h, planes=planes, bits=bits,
                comp=comp, rows=rows)


def check_picture(root, name, want):
    bmp = read_bmp(os.path.join(root, name))
    w, h, bits = want
    print(f'{name}: {bmp["w"]} x {bmp["h"]}, {bmp["bits"]}-bit, {bmp["filesize"]} bytes')
    check(bmp['magic'] == b'BM' and bmp['header'] == 40 and bmp['comp'] == 0 and bmp['planes'] == 1,
          name + ': BITMAPINFOHEADER, BI_RGB')
    check(bmp['size'] == bmp['filesize'], name + ': file size field')
    check((bmp['w'], bmp['h'], bmp['bits']) == (w, h, bits), name + f': size and depth {w}x{h} {bits}-bit')
    rows = bmp['rows']
    if bits == 32:
        dark = [(x, y) for y, r in enumerate(rows) for x, p in enumerate(r) if p[3] and max(p[:3]) < 8]
    else:
        dark = [(x, y) for y, r in enumerate(rows) for x, p in enumerate(r) if p[:3] != (0, 0, 0) and max(p[:3]) < 8]
    check(not dark, name + f': {len(dark)} opaque pixels darker than 8')
    if name.endswith('IDB_OPEN1.bmp'):
        check(all(r[165][:3] == (0, 0, 0) for r in rows), name + ': column 165 empty')
    if name.endswith('IDB_BACK.bmp'):
        luma = [0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] for r in rows for p in r]
        print(f'  tile luminance {min(luma):.0f} to {max(luma):.0f}')
        check(min(luma) >= 190, name + ': pale enough for black text')
        seam = max(max(abs(a - b) for a, b in zip(rows[y][0], rows[y][-1])) for y in range(h))
        seam = max(seam, max(max(abs(a - b) for a, b in zip(rows[0][x], rows[-1][x])) for x in range(w)))
        print(f'  largest step across the tile edges {seam}')
        check(seam <= 24, name + ': seamless edges')
    if name.endswith('IDB_DOWN.bmp') or name.endswith('IDB_ME.bmp'):
        cells = len(rows[0]) // 50
        for cy in range(len(rows) // 50):
            for cx in range(cells):
                filled = sum(1 for y in range(50) for x in range(50) if rows[cy * 50 + y][cx * 50 + x][:3] != (0, 0, 0))
                check(filled > 200, name + f': cell ({cx},{cy}) drawn')
            if name.endswith('IDB_DOWN.bmp'):
                same = [cx for cx in range(cells) if all(
                    rows[cy * 50 + y][cx * 50 + x] == rows[cy * 50 + y][((cx + 1) % cells) * 50 + x]
                    for y in range(50) for x in range(50))]
                check(not same, name + f': row {cy} phases differ')


def check_sound(root, name):
    data = open(os.path.join(root, name), 'rb').read()
    riff, size, wave, fmt, fsize, tag, ch, rate, avg, align, bits, dtag, dsize = struct.unpack_from(
        '<4sI4s4sIHHIIHH4sI', data, 0)
    secs = dsize / (rate * align)
    print(f'{name}: PCM {bits}-bit, {ch} channel, {rate} Hz, {secs:.3f} s, {len(data)} bytes')
    check((riff, wave, fmt, dtag, fsize, tag) == (b'RIFF', b'WAVE', b'fmt ', b'data', 16, 1), name + ': 44-byte header')
    check(size == len(data) - 8 and dsize == len(data) - 44, name + ': chunk sizes')
    check(secs < 1.0, name + ': under a second')


def read_varlen(data, i):
    n = 0
    while True:
        b = data[i]
        i += 1
        n = (n << 7) | (b & 0x7F)
        if not b & 0x80:
            return n, i


def parse_midi(data):
    """Returns (division, tracks); each track a list of (tick, status, bytes)."""
    tag, hlen, fmt, ntracks, division = struct.unpack_from('>4sIHHH', data, 0)
    assert tag == b'MThd' and hlen == 6 and fmt in (0, 1) and not division & 0x8000
    pos = 14
    tracks = []
    for _ in range(ntracks):
        tag, length = struct.unpack_from('>4sI', data, pos)
        assert tag == b'MTrk'
        i, end = pos + 8, pos + 8 + length
        tick, status, events = 0, 0, []
        while i < end:
            delta, i = read_varlen(data, i)
            tick += delta
            if data[i] & 0x80:
                status = data[i]
                i += 1
            if status == 0xFF:
                kind = data[i]
                n, i = read_varlen(data, i + 1)
                events.append((tick, 0xFF, bytes([kind]) + data[i:i + n]))
                i += n
            elif status in (0xF0, 0xF7):
                n, i = read_varlen(data, i)
                i += n
            else:
                n = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
                events.append((tick, status, data[i:i + n]))
                i += n
        assert i == end and events and events[-1][1] == 0xFF and events[-1][2][:1] == b'\x2f', 'end of track'
        tracks.append(events)
        pos = end
    return division, tracks


def check_tune(root, name, limits):
    division, tracks = parse_midi(open(os.path.join(root, name), 'rb').read())
    tempos = sorted((t, int.from_bytes(e[1:], 'big')) for tr in tracks for t, s, e in tr if s == 0xFF and e[:1] == b'\x51')
    ends = [tr[-1][0] for tr in tracks]
    end = max(ends)

    def seconds(tick):
        secs, last_tick, us = 0.0, 0, 500000
        for t, tempo in tempos:
            if t >= tick:
                break
            secs += (t - last_tick) * us / division / 1e6
            last_tick, us = t, tempo
        return secs + (tick - last_tick) * us / division / 1e6

    bar = 4 * division
    first_note = min(t for tr in tracks for t, s, e in tr if s & 0xF0 == 0x90 and e[1])
    notes = sum(1 for tr in tracks for t, s, e in tr if s & 0xF0 == 0x90 and e[1])
    programs = sorted({(s & 0x0F, e[0]) for tr in tracks for t, s, e in tr if s & 0xF0 == 0xC0})
    print(f'{name}: {len(tracks)} tracks, {notes} notes, {end // bar} bars, {seconds(end):.2f} s, '
          f'programs {programs}, first note at tick {first_note}')
    check(all(e == end for e in ends), name + ': every track ends at the same tick')
    check(end % bar == 0, name + ': the end lies on a bar line')
    check(first_note == 0, name + ': the music starts at once')
    check(limits[0] <= seconds(end) <= limits[1], name + f': length within {limits}')


def render(root):
    lib = ctypes.util.find_library('fluidsynth')
    font = '/usr/share/sounds/sf2/TimGM6mb.sf2'
    if not lib or not os.path.exists(font):
        print('render: libfluidsynth or the SoundFont is missing; skipped')
        return
    fs = ctypes.CDLL(lib)
    for f in ('new_fluid_settings', 'new_fluid_synth', 'new_fluid_player', 'new_fluid_file_renderer'):
        getattr(fs, f).restype = ctypes.c_void_p
    for name in TUNES:
        out = '/tmp/quillon-' + os.path.basename(name).replace('.mid', '.wav')
        settings = ctypes.c_void_p(fs.new_fluid_settings())
        fs.fluid_settings_setstr(settings, b'audio.file.name', out.encode())
        fs.fluid_settings_setstr(settings, b'player.timing-source', b'sample')
        fs.fluid_settings_setint(settings, b'synth.lock-memory', 0)
        synth = ctypes.c_void_p(fs.new_fluid_synth(settings))
        fs.fluid_synth_sfload(synth, font.encode(), 1)
        player = ctypes.c_void_p(fs.new_fluid_player(synth))
        fs.fluid_player_add(player, os.path.join(root, name).encode())
        fs.fluid_player_play(player)
        renderer = ctypes.c_void_p(fs.new_fluid_file_renderer(synth))
        while fs.fluid_player_get_status(player) == 1:  # FLUID_PLAYER_PLAYING
            if fs.fluid_file_renderer_process_block(renderer) != 0:
                break
        fs.delete_fluid_file_renderer(renderer)
        fs.delete_fluid_player(player)
        fs.delete_fluid_synth(synth)
        fs.delete_fluid_settings(settings)
        print('render:', name, '->', out)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources')
    for name, want in PICTURES.items():
        check_picture(root, name, want)
    for name in SOUNDS:
        check_sound(root, name)
    for name, limits in TUNES.items():
        check_tune(root, name, limits)
    if '--render' in sys.argv:
        render(root)
    print('all checks passed' if not failures else f'{len(failures)} checks failed')
    sys.exit(1 if failures else 0)


if __name__ == '__main__':
    main()
