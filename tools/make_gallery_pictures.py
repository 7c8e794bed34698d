#!/usr/bin/env python3
"""Draws the gallery's pictures and writes them as BMP files.

Run from anywhere:  python3 tools/make_gallery_pictures.py  [output folder]
Writes (into examples/gallery/pictures/ of the source tree, or the folder given):
  GAL_PHOTO.bmp    300 x 200, 24-bit   a landscape: sky, sun, hills and a lake
  GAL_SPRITE.bmp    64 x 64,  24-bit   a shaded ball on transparent black
  GAL_TILE.bmp      64 x 48,  24-bit   a seamless tile for the tiled pages
  GAL_TALL.bmp     300 x 1200, 24-bit  the scroll view's image: twelve coloured
                                       floors on transparent black
  GAL_PATTERN.bmp  640 x 48,  24-bit   ten 64 x 48 frames of a growing dither,
                                       for transition type 0
  GAL_TEXTURE.bmp   64 x 64,  24-bit   seamless bricks: the tunnel's walls and the
                                       receding floor
  GAL_WAVES.bmp    128 x 128, 24-bit   a displacement map: red rising and falling
                                       in rings about the centre
The output is the same on every run; only the Python 3 standard library is used.
"""

import colorsys
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import bmp, raster  # noqa: E402


def _clamp(v):
    return max(0, min(255, int(round(v))))


def _colour(r, g, b):
    # An opaque pixel keeps a component of at least 8, so that a 16-bit
    # display never takes it for the transparent black.
    c = (_clamp(r), _clamp(g), _clamp(b))
    return raster.OUTLINE if max(c) < 8 else c


def photo(width=300, height=200):
    horizon = 120
    image = []
    for y in range(height):
        row = []
        for x in range(width):
            far = horizon - 38 + 14 * math.sin(x / 37.0) + 6 * math.sin(x / 11.0 + 1.3)
            near = horizon - 14 + 10 * math.sin(x / 53.0 + 2.0) + 3 * math.sin(x / 7.0)
            sun = math.hypot(x - 220, y - 48)
            if y >= horizon:  # the lake mirrors the sky, darker, in ripples
                d = y - horizon
                ripple = 0.5 + 0.5 * math.sin(d * 1.7 + math.sin(x / 9.0) * 2.0)
                t = d / (height - horizon)
                row.append(_colour(40 + 60 * ripple * (1 - t), 90 + 70 * ripple * (1 - t), 150 + 60 * (1 - t)))
            elif y >= near:
                shade = (y - near) / 30.0
                row.append(_colour(40 + 30 * shade, 110 - 30 * shade + 10 * math.sin(x / 3.0), 50))
            elif y >= far:
                shade = (y - far) / 40.0
                row.append(_colour(90 + 20 * shade, 120 + 20 * shade, 150 - 30 * shade))
            elif sun < 18:
                row.append(_colour(255, 236 - sun * 2, 160 - sun * 3))
            else:
                t = y / horizon
                glow = max(0.0, 1 - sun / 90.0)
                row.append(_colour(70 + 140 * t + 60 * glow, 120 + 90 * t + 40 * glow, 210 + 30 * t))
        image.append(row)
    return image


def sprite(size=64):
    c, r = size / 2.0, size / 2.0 - 3

    def shader(x, y):
        dx, dy = (x - c) / r, (y - c) / r
        d2 = dx * dx + dy * dy
        if d2 > 1:
            return None
        z = math.sqrt(1 - d2)
        light = max(0.0, -0.45 * dx - 0.55 * dy + 0.7 * z)
        shine = light ** 24
        return (60 + 180 * light + 60 * shine, 30 + 80 * light + 140 * shine, 120 + 110 * light + 40 * shine)

    return raster.render(size, size, shader, ss=4)


def tile(width=64, height=48):
    image = []
    for y in range(height):
        row = []
        for x in range(width):
            # Diamonds that meet across the edges, so tiles join without seams.
            u = abs(((x + 0.5) / width) * 2 - 1)
            v = abs(((y + 0.5) / height) * 2 - 1)
            d = u + v
            if d < 0.55:
                row.append(_colour(120, 150, 190))
            elif d < 0.7 or d > 1.75:
                row.append(_colour(60, 70, 110))
            else:
                k = 0.5 + 0.5 * math.cos(d * 9.0)
                row.append(_colour(36 + 20 * k, 44 + 24 * k, 70 + 30 * k))
        image.append(row)
    return image


def tall(width=300, height=1200, floors=12):
    image = raster.blank(width, height)
    floor = height // floors
    for f in range(floors):
        r, g, b = colorsys.hsv_to_rgb(f / floors, 0.65, 0.95)
        top = f * floor
        for y in range(top + 10, top + 26):  # a bar across, with f + 1 notches cut into it
            for x in range(30, width - 30):
                notch = (x - 40) // 16
                if 0 <= notch < 2 * (f + 1) and notch % 2 == 0 and y > top + 14 and (x - 40) % 16 < 10:
                    continue
                row_shade = 1 - abs(y - (top + 18)) / 12.0
                image[y][x] = _colour(255 * r * row_shade, 255 * g * row_shade, 255 * b * row_shade)
        for y in range(top + 26, top + floor):  # the pillar down to the next floor
            for x in range(140, 160):
                k = 0.6 + 0.4 * math.cos((x - 150) / 10.0 * math.pi / 2)
                image[y][x] = _colour(200 * r * k, 200 * g * k, 200 * b * k)
    return image


def pattern(frames=10, width=64, height=48):
    bayer = [[0, 32, 8, 40, 2, 34, 10, 42], [48, 16, 56, 24, 50, 18, 58, 26],
             [12, 44, 4, 36, 14, 46, 6, 38], [60, 28, 52, 20, 62, 30, 54, 22],
             [3, 35, 11, 43, 1, 33, 9, 41], [51, 19, 59, 27, 49, 17, 57, 25],
             [15, 47, 7, 39, 13, 45, 5, 37], [63, 31, 55, 23, 61, 29, 53, 21]]
    image = raster.blank(width * frames, height)
    for f in range(frames):
        density = (f + 1) * 64 // frames  # frame f covers (f + 1) / frames of the pixels
        for y in range(height):
            for x in range(width):
                if bayer[y % 8][x % 8] < density:
                    image[y][f * width + x] = _colour(40 + 20 * f, 60 + 10 * f, 120 + 15 * f)
    return image


def texture(size=64):
    image = []
    for y in range(size):
        row = []
        course = y // 8
        for x in range(size):
            # Bricks of 16 x 8, every other course shifted by half a brick;
            # the pattern repeats across the edges.
            u = (x + (8 if course % 2 else 0)) % 16
            v = y % 8
            if u == 0 or v == 0:
                row.append(_colour(200, 196, 180))
            else:
                k = 0.85 + 0.15 * math.sin(x * 0.9 + y * 1.7 + course)
                warm = (course * 5 + (x + (8 if course % 2 else 0)) // 16 * 3) % 4
                base = ((170, 70, 50), (150, 60, 45), (185, 95, 60), (120, 50, 40))[warm]
                row.append(_colour(base[0] * k, base[1] * k, base[2] * k))
        image.append(row)
    return image


def waves(size=128):
    c = size / 2.0
    image = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            fade = max(0.0, 1 - d / c)
            red = 128 + 127 * math.cos(d / 5.0) * fade
            row.append(_colour(red, 24, 40))
        image.append(row)
    return image


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                                                              'examples', 'gallery', 'pictures')
    os.makedirs(root, exist_ok=True)
    for name, build in (('GAL_PHOTO', photo), ('GAL_SPRITE', sprite), ('GAL_TILE', tile), ('GAL_TALL', tall),
                        ('GAL_PATTERN', pattern), ('GAL_TEXTURE', texture), ('GAL_WAVES', waves)):
        path = os.path.join(root, name + '.bmp')
        print('writing', os.path.normpath(path))
        bmp.write_24bit(path, build())


if __name__ == '__main__':
    main()
