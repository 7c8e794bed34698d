#!/usr/bin/env python3
"""Draws the desktop icon in the hicolor theme's sizes from the window icon's
shapes (assetgen/pic_icon.py), each size drawn anew rather than scaled.

Run from anywhere:  python3 tools/make_icons.py  [output root]
Writes (under resources/ of the source tree, or the given root):
  icons/hicolor/NxN/quillon.png  for N = 16, 32, 48, 64, 128, 256 (RGBA)
The 32 x 32 one has the pixels of icons/MAIN.bmp. Needs only the Python 3
standard library (the 256 one takes about half a minute).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import pic_icon, png  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                                                              'resources')
    for size in SIZES:
        folder = os.path.join(root, 'icons', 'hicolor', f'{size}x{size}')
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, 'quillon.png')
        print('writing', os.path.normpath(path))
        png.write_rgba(path, pic_icon.build(size))


if __name__ == '__main__':
    main()
