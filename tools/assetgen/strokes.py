"""Our own stroke designs for the lettering: each glyph is a list of strokes,
each stroke a list of points in a box 10 units high (y grows downwards),
drawn as round-capped thick lines. Curved strokes are marked 'curve' and run
through a Catmull-Rom spline.
"""

from . import raster

# Katakana ku, i, ro, n and the exclamation mark of the game's name.
KATAKANA = {
    'ku': (9.6, [
        ('line', [(4.7, 0.6), (0.9, 4.8)]),
        ('curve', [(3.9, 2.3), (8.6, 2.3), (8.1, 4.6), (6.3, 7.2), (2.6, 9.5)]),
    ]),
    'i': (9.6, [
        ('curve', [(8.9, 0.8), (6.0, 3.2), (3.2, 4.9), (0.9, 5.7)]),
        ('line', [(5.8, 3.8), (5.8, 9.5)]),
    ]),
    'ro': (9.6, [
        ('line', [(1.2, 1.3), (1.2, 9.2)]),
        ('line', [(1.2, 1.3), (8.4, 1.3), (8.4, 9.2)]),
        ('line', [(1.2, 8.6), (8.4, 8.6)]),
    ]),
    'n': (9.8, [
        ('line', [(0.9, 1.2), (3.6, 3.3)]),
        ('curve', [(1.2, 9.4), (4.2, 8.6), (6.8, 6.8), (8.4, 4.8), (9.3, 2.4)]),
    ]),
    '!': (2.4, [
        ('line', [(1.2, 0.7), (1.2, 6.0)]),
        ('line', [(1.2, 9.3), (1.2, 9.35)]),
    ]),
}

# Latin capitals for GAME OVER, in a box 10 high.
LATIN = {
    'G': (8.2, [('curve', [(7.4, 2.2), (5.6, 0.9), (3.4, 0.9), (1.2, 3.0), (1.0, 5.6), (2.4, 8.4),
                           (4.6, 9.2), (6.8, 8.4), (7.4, 6.6), (7.4, 5.4)]),
                ('line', [(4.6, 5.4), (7.4, 5.4)])]),
    'A': (8.6, [('line', [(0.9, 9.2), (4.3, 0.9), (7.7, 9.2)]), ('line', [(2.3, 6.2), (6.3, 6.2)])]),
    'M': (10.0, [('line', [(1.0, 9.2), (1.4, 0.9), (5.0, 6.8), (8.6, 0.9), (9.0, 9.2)])]),
    'E': (7.4, [('line', [(6.6, 0.9), (1.2, 0.9), (1.2, 9.1), (6.6, 9.1)]), ('line', [(1.2, 5.0), (5.8, 5.0)])]),
    'O': (8.8, [('curve', [(4.4, 0.9), (1.6, 2.0), (0.9, 5.0), (1.6, 8.0), (4.4, 9.1), (7.2, 8.0), (7.9, 5.0),
                           (7.2, 2.0), (4.4, 0.9)])]),
    'V': (8.6, [('line', [(0.9, 0.9), (4.3, 9.1), (7.7, 0.9)])]),
    'R': (8.0, [('curve', [(1.2, 5.2), (4.8, 5.2), (6.8, 4.2), (7.0, 2.8), (6.6, 1.5), (4.8, 0.9), (1.2, 0.9)]),
                ('line', [(1.2, 0.9), (1.2, 9.2)]), ('line', [(4.2, 5.2), (7.2, 9.2)])]),
    ' ': (3.5, []),
}


def glyph_polylines(glyph, unit_x, unit_y, left, top):
    """The glyph's strokes as polylines in pixels, its box placed at (left, top)."""
    width, strokes = glyph
    lines = []
    for kind, pts in strokes:
        placed = [(left + x * unit_x, top + y * unit_y) for x, y in pts]
        lines.append(raster.smooth_curve(placed, steps=10) if kind == 'curve' else placed)
    return lines


def stroke_sdf(lines, half_width):
    def sdf(x, y):
        best = 1e9
        for pts in lines:
            if len(pts) == 1:
                best = min(best, ((x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2) ** 0.5)
            else:
                best = min(best, raster.polyline_dist(x, y, pts))
        return best - half_width

    return sdf


def bounded(sdf, lines, margin):
    """Skips the exact distance far from the strokes' bounding box."""
    xs = [p[0] for pts in lines for p in pts]
    ys = [p[1] for pts in lines for p in pts]
    x0, x1, y0, y1 = min(xs) - margin, max(xs) + margin, min(ys) - margin, max(ys) + margin

    def f(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return 1e9
        return sdf(x, y)

    return f
