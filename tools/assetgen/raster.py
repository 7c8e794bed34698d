"""Supersampled rendering of shapes described by signed distance functions.

A shader maps a point (x, y) in pixel units (pixel centres at +0.5) to an
(r, g, b) colour, or None where nothing is drawn. Each pixel takes ss x ss
samples; it becomes opaque when at least half of them hit, with the average
colour of the hits, so sprite edges stay crisp against the transparent black
and never fade into a dark fringe.
"""

import math

OUTLINE = (24, 16, 40)  # the darkest colour used: still far from transparent black


def render(width, height, shader, ss=4, x0=0.0, y0=0.0):
    image = []
    n = ss * ss
    offsets = [(i + 0.5) / ss for i in range(ss)]
    for py in range(height):
        row = []
        for px in range(width):
            hits = 0
            r = g = b = 0.0
            for oy in offsets:
                for ox in offsets:
                    c = shader(x0 + px + ox, y0 + py + oy)
                    if c is not None:
                        hits += 1
                        r += c[0]
                        g += c[1]
                        b += c[2]
            if hits * 2 >= n:
                row.append(_lift(tuple(max(0, min(255, int(round(v / hits)))) for v in (r, g, b))))
            else:
                row.append(None)
        image.append(row)
    return image


def _lift(c):
    """An opaque pixel must keep a component of at least 8 (16-bit displays)."""
    return OUTLINE if max(c) < 8 else c


def paste(dest, src, left, top):
    for y, row in enumerate(src):
        for x, pixel in enumerate(row):
            dest[top + y][left + x] = pixel


def blank(width, height):
    return [[None] * width for _ in range(height)]


# Distance helpers -----------------------------------------------------------

def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def polyline_dist(px, py, pts):
    return min(seg_dist(px, py, *pts[i], *pts[i + 1]) for i in range(len(pts) - 1))


def inside_polygon(px, py, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def polygon_sdf(px, py, pts):
    d = min(seg_dist(px, py, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    return -d if inside_polygon(px, py, pts) else d


def circle_sdf(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def ellipse_sdf(px, py, cx, cy, rx, ry):
    # Approximate, good enough near the edge for small shapes.
    k = math.hypot((px - cx) / rx, (py - cy) / ry)
    return (k - 1.0) * min(rx, ry)


def capsule_sdf(px, py, ax, ay, bx, by, r):
    return seg_dist(px, py, ax, ay, bx, by) - r


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def scale(c, k):
    return tuple(max(0.0, min(255.0, v * k)) for v in c)


def smooth_curve(points, steps=8):
    """A Catmull-Rom curve through points, as a polyline."""
    if len(points) < 3:
        return list(points)
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    out.append(points[-1])
    return out


class Layers:
    """Shapes drawn back to front; each may carry an outline band around it.

    add(sdf, colour, outline): sdf(x, y) < 0 inside; colour is an (r, g, b) or
    a function (x, y) -> (r, g, b); outline is the band's width in pixels.
    The front-most shape (or its outline band) that covers a point wins.
    """

    def __init__(self):
        self._layers = []

    def add(self, sdf, colour, outline=0.0, outline_colour=OUTLINE):
        self._layers.append((sdf, colour, outline, outline_colour))

    def __call__(self, x, y):
        for sdf, colour, outline, outline_colour in reversed(self._layers):
            d = sdf(x, y)
            if d <= 0:
                return colour(x, y) if callable(colour) else colour
            if d <= outline:
                return outline_colour
        return None
