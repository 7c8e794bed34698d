#!/usr/bin/env python3
"""Draws the game's pictures and writes them as BMP files.

Run from anywhere:  python3 tools/make_bitmaps.py  [output root]
Writes (under resources/ of the source tree, or the given root):
  bitmaps/IDB_OPEN1.bmp  166 x 36, 24-bit   the logo クイロン!!
  bitmaps/IDB_OPEN2.bmp  163 x 20, 24-bit   the credit caption
  bitmaps/IDB_DOWN.bmp   350 x 150, 8-bit   star, gear, cube in 7 phases of a turn
  bitmaps/IDB_ME.bmp     750 x 50, 24-bit   the walking figure, 15 cells
  bitmaps/IDB_BACK.bmp   50 x 50, 8-bit     the pale background tile
  bitmaps/IDB_END.bmp    200 x 28, 24-bit   the lettering GAME OVER
  icons/MAIN.bmp         32 x 32, 32-bit    the window icon, alpha in the 4th byte
Everything is drawn from shapes and pixel maps in assetgen/; the output is the
same on every run. Pure black is transparent in the sprites. Needs only the
Python 3 standard library (the logo and the falling objects take a minute or two).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import bmp, pic_caption, pic_falling, pic_icon, pic_lettering, pic_tile, pic_walker, quantize  # noqa: E402


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                              '..', 'resources')
    bitmaps = os.path.join(root, 'bitmaps')
    icons = os.path.join(root, 'icons')
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(icons, exist_ok=True)

    def out(name):
        path = os.path.join(bitmaps, name)
        print('writing', os.path.normpath(path))
        return path

    bmp.write_24bit(out('IDB_OPEN1.bmp'), pic_lettering.logo())
    bmp.write_24bit(out('IDB_OPEN2.bmp'), pic_caption.build())
    bmp.write_8bit(out('IDB_DOWN.bmp'), *quantize.to_palette(pic_falling.build()))
    bmp.write_24bit(out('IDB_ME.bmp'), pic_walker.build())
    bmp.write_8bit(out('IDB_BACK.bmp'), *quantize.to_palette(pic_tile.build()))
    bmp.write_24bit(out('IDB_END.bmp'), pic_lettering.game_over())
    icon = os.path.join(icons, 'MAIN.bmp')
    print('writing', os.path.normpath(icon))
    bmp.write_32bit_alpha(icon, pic_icon.build())


if __name__ == '__main__':
    main()
