"""IDB_BACK: the 50 x 50 background tile. Pale tones only, so the black status
line stays readable on it; every element is periodic in 50 pixels, so the
tiles meet without a seam."""

import math

from .raster import mix

SIZE = 50
BASE = (234, 240, 255)
LATTICE = (218, 226, 250)
SPARKLE = (255, 246, 214)


def _wrap(d):
    """Distance on the 50-pixel torus."""
    d = d % SIZE
    return min(d, SIZE - d)


def colour_at(x, y):
    # A soft diamond lattice through the corners and the centre.
    u = _wrap(x + y) / math.sqrt(2)
    v = _wrap(x - y) / math.sqrt(2)
    line = min(u, v)
    c = BASE
    if line < 1.6:
        c = mix(LATTICE, BASE, line / 1.6)
    # A faint glow inside each diamond, and a four-point sparkle at its centre.
    dx, dy = _wrap(x - 25), _wrap(y - 25)
    r = math.hypot(dx, dy)
    c = mix((246, 236, 255), c, min(1.0, r / 14.0))
    star = abs(dx) * abs(dy)
    if r < 6.0 and star < 1.6:
        c = mix(SPARKLE, c, r / 6.0)
    ex, ey = _wrap(x), _wrap(y)  # small dots where the lattice lines cross
    if math.hypot(ex, ey) < 2.2:
        c = mix((210, 220, 248), c, math.hypot(ex, ey) / 2.2)
    return c


def build():
    ss = 4
    image = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    c = colour_at(px + (sx + 0.5) / ss, py + (sy + 0.5) / ss)
                    for k in range(3):
                        acc[k] += c[k]
            row.append(tuple(int(round(a / (ss * ss))) for a in acc))
        image.append(row)
    return image
