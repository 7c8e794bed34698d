"""Canonical PCM WAV writer: RIFF, a 16-byte "fmt " chunk, "data"; 44-byte header."""

import struct


def write_pcm16_mono(path, samples, rate):
    """samples: floats in -1..1, clipped."""
    data = b''.join(struct.pack('<h', int(round(max(-1.0, min(1.0, s)) * 32767))) for s in samples)
    header = struct.pack('<4sI4s4sIHHIIHH4sI', b'RIFF', 36 + len(data), b'WAVE', b'fmt ', 16, 1, 1, rate,
                         rate * 2, 2, 16, b'data', len(data))
    with open(path, 'wb') as f:
        f.write(header + data)
