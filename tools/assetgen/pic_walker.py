"""IDB_ME: the player's figure, 15 cells of 50 x 50.

Cells 0-6 walk left, cell 7 stands facing the viewer, cells 8-14 walk right.
The right walk is played 8 up to 14, the left walk 6 down to 0, so cell 8 + t
and cell 6 - t show the same step t of the 7-step stride, mirrored.
"""

import math

from . import raster
from .raster import mix

CELL = 50
STEPS = 7

SKIN = (255, 212, 170)
HAIR = (120, 60, 30)
CAP = (230, 50, 60)
SHIRT = (255, 190, 40)
TROUSERS = (60, 90, 200)
SHOES = (150, 70, 40)
EYE = (40, 30, 60)


def _shade(colour, k):
    return raster.scale(colour, k)


def _lit_vertical(colour, top, bottom):
    def f(x, y):
        t = (y - top) / max(1.0, bottom - top)
        return mix(raster.scale(colour, 1.12), raster.scale(colour, 0.85), t)
    return f


def _limb(layers, ax, ay, angle, length, radius, colour, end_colour, end_radius, outline=1.1):
    bx = ax + length * math.sin(angle)
    by = ay + length * math.cos(angle)
    layers.add(lambda x, y: raster.capsule_sdf(x, y, ax, ay, bx, by, radius), colour, outline=outline)
    return bx, by


def side_figure(step):
    """Facing right, at step t of the stride (0..6)."""
    swing = math.sin(2 * math.pi * step / STEPS)
    bob = -1.2 * abs(math.cos(2 * math.pi * step / STEPS))  # up while the legs pass each other
    hip = (25.0, 36.5 + bob)
    shoulder = (25.0, 27.0 + bob)
    head = (26.0, 15.5 + bob)
    layers = raster.Layers()
    leg_len, arm_len = 8.5, 8.0

    def leg(sign, darkness):
        a = sign * 0.55 * swing
        kx, ky = _limb(layers, hip[0], hip[1], a, leg_len, 2.6, _shade(TROUSERS, darkness), None, 0)
        fx = kx + 2.2
        layers.add(lambda x, y: raster.ellipse_sdf(x, y, fx, ky + 1.0, 3.6, 2.2), _shade(SHOES, darkness),
                   outline=1.1)

    def arm(sign, darkness):
        a = -sign * 0.7 * swing
        hx, hy = _limb(layers, shoulder[0], shoulder[1], a, arm_len, 2.1, _shade(SHIRT, darkness), None, 0)
        layers.add(lambda x, y: raster.circle_sdf(x, y, hx, hy, 2.3), _shade(SKIN, darkness), outline=1.0)

    arm(-1, 0.78)  # far arm and leg first, a little darker
    leg(-1, 0.78)
    layers.add(lambda x, y: _rounded_box(x, y, 25.0, 31.5 + bob, 5.6, 6.2, 3.0),
               _lit_vertical(SHIRT, 25 + bob, 38 + bob), outline=1.1)
    leg(1, 1.0)
    _head(layers, head, facing=1)
    arm(1, 1.0)
    return layers


def front_figure():
    layers = raster.Layers()
    for sx in (-1, 1):
        x0 = 25 + sx * 3.0
        layers.add(lambda x, y, x0=x0: raster.capsule_sdf(x, y, x0, 36.5, x0 + sx * 0.6, 45.0, 2.6),
                   TROUSERS, outline=1.1)
        layers.add(lambda x, y, x0=x0: raster.ellipse_sdf(x, y, x0 + sx * 1.2, 46.0, 3.2, 2.2), SHOES,
                   outline=1.1)
    layers.add(lambda x, y: _rounded_box(x, y, 25.0, 31.5, 6.6, 6.2, 3.0), _lit_vertical(SHIRT, 25, 38),
               outline=1.1)
    for sx in (-1, 1):
        ax = 25 + sx * 6.2
        layers.add(lambda x, y, ax=ax: raster.capsule_sdf(x, y, ax, 27.5, ax + sx * 1.6, 34.5, 2.1), SHIRT,
                   outline=1.1)
        layers.add(lambda x, y, ax=ax: raster.circle_sdf(x, y, ax + sx * 1.8, 35.5, 2.3), SKIN, outline=1.0)
    _head(layers, (25.0, 15.5), facing=0)
    return layers


def _rounded_box(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def _head(layers, centre, facing):
    hx, hy = centre
    r = 9.5
    layers.add(lambda x, y: raster.circle_sdf(x, y, hx, hy, r), _lit_vertical(SKIN, hy - r, hy + r), outline=1.2)
    # A cap over the upper half, with its peak pointing the way the figure faces.
    def cap_sdf(x, y):
        dome = max(raster.circle_sdf(x, y, hx, hy + 0.5, r + 0.6), y - (hy - 1.5))
        if facing == 0:
            return dome
        peak = raster.ellipse_sdf(x, y, hx + facing * 8.5, hy - 1.8, 5.0, 1.6)
        return min(dome, peak)
    layers.add(cap_sdf, _lit_vertical(CAP, hy - r, hy), outline=1.0)
    layers.add(lambda x, y: raster.circle_sdf(x, y, hx, hy - r + 0.8, 1.6), (255, 240, 240), outline=0.8)
    # Hair below the cap at the back of the head.
    if facing:
        layers.add(lambda x, y: max(raster.circle_sdf(x, y, hx - facing * 5.5, hy + 1.5, 3.6),
                                    raster.circle_sdf(x, y, hx, hy, r - 0.2)), HAIR)
    eyes = [hx + facing * 4.2] if facing else [hx - 3.4, hx + 3.4]
    for ex in eyes:
        layers.add(lambda x, y, ex=ex: raster.ellipse_sdf(x, y, ex, hy + 1.8, 1.2, 2.0), EYE)
        layers.add(lambda x, y, ex=ex: raster.circle_sdf(x, y, ex + 0.35, hy + 1.0, 0.55), (255, 255, 255))
    # Rosy cheek(s) and a small smile.
    cheeks = [hx + facing * 2.0] if facing else [hx - 5.6, hx + 5.6]
    for cx in cheeks:
        layers.add(lambda x, y, cx=cx: raster.ellipse_sdf(x, y, cx, hy + 5.0, 1.8, 1.0), (255, 150, 150))
    mx = hx + facing * 5.5
    layers.add(lambda x, y: raster.seg_dist(x, y, mx - 1.4, hy + 6.4, mx + 1.4, hy + 6.4) - 0.5 if facing == 0
               else raster.seg_dist(x, y, mx - 1.2, hy + 6.4, mx + 0.8, hy + 6.0) - 0.5, (170, 60, 60))


def _mirror(cell):
    return [list(reversed(row)) for row in cell]


def build():
    image = raster.blank(CELL * 15, CELL)
    for t in range(STEPS):
        right = raster.render(CELL, CELL, side_figure(t), ss=3)
        raster.paste(image, right, (8 + t) * CELL, 0)
        raster.paste(image, _mirror(right), (6 - t) * CELL, 0)
    raster.paste(image, raster.render(CELL, CELL, front_figure(), ss=3), 7 * CELL, 0)
    return image
