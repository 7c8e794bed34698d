"""Writers for Windows BMP files: bottom-up, BITMAPINFOHEADER, BI_RGB.

An image is a list of rows (top row first) of pixels; a pixel is an (r, g, b)
tuple, or None for the transparent colour, pure black.
"""

import struct

FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40


def _headers(width, height, bits, palette_entries, image_size):
    offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + 4 * palette_entries
    file_header = struct.pack('<2sIHHI', b'BM', offset + image_size, 0, 0, offset)
    info_header = struct.pack('<IiiHHIIiiII', INFO_HEADER_SIZE, width, height, 1, bits, 0,
                              image_size, 2835, 2835, palette_entries, palette_entries)
    return file_header + info_header


def _rgb(pixel):
    return (0, 0, 0) if pixel is None else pixel


def write_24bit(path, image):
    height, width = len(image), len(image[0])
    stride = (width * 3 + 3) & ~3
    rows = []
    for row in reversed(image):
        data = bytearray()
        for pixel in row:
            r, g, b = _rgb(pixel)
            data += bytes((b, g, r))
        data += bytes(stride - len(data))
        rows.append(bytes(data))
    body = b''.join(rows)
    with open(path, 'wb') as f:
        f.write(_headers(width, height, 24, 0, len(body)) + body)


def write_32bit_alpha(path, image):
    """image holds (r, g, b, a) pixels; alpha 0 is transparent."""
    height, width = len(image), len(image[0])
    body = b''.join(bytes((b, g, r, a)) for row in reversed(image) for (r, g, b, a) in row)
    with open(path, 'wb') as f:
        f.write(_headers(width, height, 32, 0, len(body)) + body)


def write_8bit(path, indices, palette):
    """indices: rows of palette indices; palette: up to 256 (r, g, b) entries.

    The palette is padded to the full 256 entries so every reader finds them."""
    height, width = len(indices), len(indices[0])
    palette = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    stride = (width + 3) & ~3
    pal = b''.join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    body = b''.join(bytes(row) + bytes(stride - width) for row in reversed(indices))
    with open(path, 'wb') as f:
        f.write(_headers(width, height, 8, len(palette), len(body)) + pal + body)
