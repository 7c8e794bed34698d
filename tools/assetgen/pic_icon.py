"""The window icon MAIN: 32 x 32 with alpha, a rounded badge holding the
pink star of the game in front of the yellow gear."""

import math

from . import raster
from .raster import OUTLINE, mix


def _badge_sdf(x, y):
    qx, qy = abs(x - 16) - 10.0, abs(y - 16) - 10.0
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - 5.0


def _star(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def _gear_sdf(x, y, cx, cy):
    a = math.atan2(y - cy, x - cx)
    tooth = 0.5 + 0.5 * math.cos(8 * a)
    r = 6.4 + 2.2 * min(1.0, max(0.0, (tooth - 0.3) * 2.5))
    return math.hypot(x - cx, y - cy) - r


def shader():
    star = _star(18.5, 18.5, 10.5, 4.6)
    layers = raster.Layers()
    layers.add(_badge_sdf, lambda x, y: mix((120, 200, 255), (70, 70, 210), (x + y) / 64.0), outline=1.0)
    layers.add(lambda x, y: _gear_sdf(x, y, 11.5, 11.5), (255, 205, 40), outline=0.9)
    layers.add(lambda x, y: raster.circle_sdf(x, y, 11.5, 11.5, 2.2), (190, 120, 20))
    layers.add(lambda x, y: raster.polygon_sdf(x, y, star),
               lambda x, y: mix((255, 180, 225), (235, 60, 160), (y - 6.5) / 22.0), outline=1.0)
    return layers


def build(size=32):
    """Rows of (r, g, b, a) for a size x size icon (the window icon is 32);
    the drawing is scaled to the size, and the edge pixels get partial alpha."""
    ss = 4
    sh = shader()
    k = 32.0 / size
    image = []
    for py in range(size):
        row = []
        for px in range(size):
            hits, acc = 0, [0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x, y = (px + (sx + 0.5) / ss) * k, (py + (sy + 0.5) / ss) * k
                    c = sh(x, y) if _badge_sdf(x, y) <= 1.0 else None
                    if c is not None:
                        hits += 1
                        for j in range(3):
                            acc[j] += c[j]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                c = tuple(int(round(a / hits)) for a in acc)
                if max(c) < 8:
                    c = OUTLINE
                row.append(c + (int(round(255 * hits / (ss * ss))),))
        image.append(row)
    return image
