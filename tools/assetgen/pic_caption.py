"""IDB_OPEN2: the one-line credit caption in our pixel font, with a gradient
fill, a dark outline and a soft shadow, centred in 163 x 20."""

from . import pixelfont
from .raster import OUTLINE, mix

TEXT = "(C) 2026 Quillon Team"
WIDTH, HEIGHT = 163, 20


def build():
    mask = pixelfont.text_mask(TEXT)
    w = len(mask[0])
    left = (WIDTH - w) // 2
    top = (HEIGHT - pixelfont.HEIGHT) // 2
    image = [[None] * WIDTH for _ in range(HEIGHT)]

    def on(x, y):
        mx, my = x - left, y - top
        return 0 <= my < pixelfont.HEIGHT and 0 <= mx < w and mask[my][mx]

    for y in range(HEIGHT):
        for x in range(WIDTH):
            if on(x, y):
                t = (y - top) / (pixelfont.HEIGHT - 1)
                image[y][x] = tuple(int(v) for v in mix((255, 255, 255), (150, 210, 255), t))
            elif any(on(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                image[y][x] = OUTLINE
            elif on(x - 2, y - 2) or on(x - 1, y - 2) or on(x - 2, y - 1):
                image[y][x] = (60, 70, 140)
    return image
