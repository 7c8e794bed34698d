"""IDB_OPEN1 (the logo クイロン!!) and IDB_END (GAME OVER): thick strokes with
a gradient fill, a dark outline, a pale outer rim and a highlight line."""

from . import raster, strokes
from .raster import OUTLINE, mix

RIM = (255, 246, 220)


def _letters(width, height, glyphs, unit_x, unit_y, left, top, gap, colours, half, outline, rim,
             shadow=(1.2, 0.8)):
    """Lays glyphs out from left and renders them; colours[i] = (top, bottom)."""
    layers = raster.Layers()
    x = left
    placed = []
    for glyph in glyphs:
        lines = strokes.glyph_polylines(glyph, unit_x, unit_y, x, top)
        if lines:
            placed.append(lines)
        x += glyph[0] * unit_x + gap
    span_top, span_bottom = top, top + 10 * unit_y

    # Back to front: a drop shadow and the dark outline of every glyph, then
    # each glyph's fill with its pale rim.
    for lines in placed:
        sdf = strokes.bounded(strokes.stroke_sdf(lines, half), lines, half + outline + rim + 4)
        layers.add(lambda px, py, s=sdf: s(px - shadow[0], py - shadow[1]) - rim - outline, (120, 50, 130))
        layers.add(lambda px, py, s=sdf: s(px, py) - rim - outline, OUTLINE)
    for i, lines in enumerate(placed):
        sdf = strokes.bounded(strokes.stroke_sdf(lines, half), lines, half + rim + 2)
        c_top, c_bottom = colours[i % len(colours)]

        def fill(px, py, s=sdf, ct=c_top, cb=c_bottom):
            t = (py - span_top) / (span_bottom - span_top)
            c = mix(ct, cb, t)
            if s(px + 0.8, py + 1.0) > 0:  # the upper-left edge catches the light
                c = mix(c, (255, 255, 255), 0.5)
            return c

        layers.add(sdf, fill, outline=rim, outline_colour=RIM)
    return raster.render(width, height, layers, ss=4)


def logo():
    k = strokes.KATAKANA
    glyphs = [k['ku'], k['i'], k['ro'], k['n'], k['!'], k['!']]
    colours = [((255, 120, 90), (220, 30, 60)), ((255, 230, 90), (240, 140, 0)),
               ((140, 240, 120), (20, 160, 70)), ((120, 220, 255), (30, 100, 230)),
               ((255, 150, 230), (200, 50, 190)), ((255, 150, 230), (200, 50, 190))]
    image = _letters(165, 36, glyphs, unit_x=3.2, unit_y=2.9, left=5.4, top=3.2, gap=2.0, colours=colours,
                     half=2.4, outline=1.3, rim=1.1)
    return [row + [None] for row in image]  # column 165 stays empty


def game_over():
    glyphs = [strokes.LATIN[c] for c in 'GAME OVER']
    colours = [((255, 210, 90), (235, 60, 40))]
    return _letters(200, 28, glyphs, unit_x=2.45, unit_y=2.2, left=4.0, top=2.9, gap=1.2, colours=colours,
                    half=2.0, outline=1.1, rim=0.9)
