"""A PNG writer for RGBA images (8 bits per channel, no interlace)."""

import struct
import zlib


def _chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_rgba(path, image):
    """image: rows (top first) of (r, g, b, a) tuples."""
    height, width = len(image), len(image[0])
    raw = b''.join(b'\x00' + bytes(v for pixel in row for v in pixel) for row in image)
    data = (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            _chunk(b'IDAT', zlib.compress(raw, 9)) + _chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(data)
