"""IDB_DOWN: the falling objects, 7 phases of a turn for each of 3 kinds.

Row 0 a pink star (5-fold, turns 72/7 degrees a phase), row 1 a yellow gear
(8 teeth, 45/7 degrees a phase), row 2 a blue cube (turns about its upright
axis, 90/7 degrees a phase), so phase 6 leads back into phase 0 seamlessly.
"""

import math

from . import raster
from .raster import OUTLINE, mix

CELL = 50
PHASES = 7
LIGHT = (-0.45, -0.6, 0.66)  # towards the viewer's upper left


def _norm(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def _lit(base, normal, ambient=0.45, shine=(255, 255, 255)):
    n = _norm(normal)
    light = _norm(LIGHT)
    diffuse = max(0.0, sum(n[i] * light[i] for i in range(3)))
    c = raster.scale(base, ambient + 0.75 * diffuse)
    half = _norm((light[0], light[1], light[2] + 1.0))
    spec = max(0.0, sum(n[i] * half[i] for i in range(3))) ** 24
    return mix(c, shine, spec * 0.8)


def star_shader(phase):
    cx = cy = CELL / 2
    outer, inner, apex = 21.5, 9.5, 7.0
    rot = -math.pi / 2 + phase * (2 * math.pi / 5) / PHASES
    verts = []
    for k in range(10):
        a = rot + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        verts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    base = (255, 110, 190)

    def fill(x, y):
        a = math.atan2(y - cy, x - cx)
        k = int(math.floor(((a - rot) % (2 * math.pi)) / (math.pi / 5))) % 10
        (ax, ay), (bx, by) = verts[k], verts[(k + 1) % 10]
        # Facet through the raised centre (0, 0, apex) and two rim vertices.
        u = (ax - cx, ay - cy, -apex)
        v = (bx - cx, by - cy, -apex)
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        if n[2] < 0:
            n = tuple(-c for c in n)
        return _lit(base, n, shine=(255, 235, 250))

    layers = raster.Layers()
    layers.add(lambda x, y: raster.polygon_sdf(x, y, verts), fill, outline=1.6)
    # Soft crease lines from the centre to the tips make the turn easy to see.
    tips = [verts[k] for k in range(0, 10, 2)]
    layers.add(lambda x, y: min(raster.seg_dist(x, y, cx, cy, tx, ty) for tx, ty in tips) - 0.45
               if raster.polygon_sdf(x, y, verts) < -1.2 else 1e9, (255, 215, 240))
    return layers


def gear_shader(phase):
    cx = cy = CELL / 2
    teeth = 8
    r_tip, r_root, r_hub, r_hole = 21.0, 16.0, 8.5, 4.0
    rot = phase * (2 * math.pi / teeth) / PHASES
    # Tooth outline as a polygon: flat tips, sloped flanks.
    pts = []
    step = 2 * math.pi / teeth
    for k in range(teeth):
        a0 = rot + k * step
        for frac, r in ((0.0, r_root), (0.14, r_tip), (0.46, r_tip), (0.60, r_root)):
            a = a0 + frac * step
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        for frac in (0.75, 0.9):
            a = a0 + frac * step
            pts.append((cx + r_root * math.cos(a), cy + r_root * math.sin(a)))
    base = (255, 205, 40)

    def body_sdf(x, y):
        outer = raster.polygon_sdf(x, y, pts)
        hole = r_hole - math.hypot(x - cx, y - cy)
        return max(outer, hole)

    def fill(x, y):
        d = body_with_holes(x, y)
        n = (0.0, 0.0, 1.0)
        if d > -2.6:  # bevel along every edge, lit from the upper left
            e = 0.5
            gx = (body_with_holes(x + e, y) - d) / e
            gy = (body_with_holes(x, y + e) - d) / e
            bevel = 1.0 - (-d) / 2.6
            n = (-gx * bevel * 0.8, -gy * bevel * 0.8, 1.0)
        rr = math.hypot(x - cx, y - cy)
        colour = base if rr > r_hub + 1.2 else (240, 170, 30)
        if abs(rr - (r_hub + 0.6)) < 0.6:
            colour = (200, 120, 20)
        return _lit(colour, n, ambient=0.55, shine=(255, 255, 220))

    def holes_sdf(x, y):
        # Eight holes between hub and rim turn with the teeth.
        best = 1e9
        for k in range(teeth):
            a = rot + (k + 0.3) * step
            best = min(best, raster.circle_sdf(x, y, cx + 12.2 * math.cos(a), cy + 12.2 * math.sin(a), 1.7))
        return best

    def body_with_holes(x, y):
        return max(body_sdf(x, y), -holes_sdf(x, y))

    layers = raster.Layers()
    layers.add(body_with_holes, fill, outline=1.6)
    return layers


def cube_shader(phase):
    cx, cy = CELL / 2, CELL / 2 + 1
    half = 13.0
    yaw = math.radians(20) + phase * (math.pi / 2) / PHASES
    tilt = math.radians(-28)

    def project(p):
        x, y, z = p
        # yaw about the upright axis, then tilt the top towards the viewer
        x, z = x * math.cos(yaw) - z * math.sin(yaw), x * math.sin(yaw) + z * math.cos(yaw)
        y, z = y * math.cos(tilt) - z * math.sin(tilt), y * math.sin(tilt) + z * math.cos(tilt)
        return (x, y, z)

    corners = [(sx * half, sy * half, sz * half) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    faces = [  # corner indices, outward normal in model space
        ((0, 1, 3, 2), (-1, 0, 0)), ((4, 6, 7, 5), (1, 0, 0)),
        ((0, 4, 5, 1), (0, -1, 0)), ((2, 3, 7, 6), (0, 1, 0)),
        ((0, 2, 6, 4), (0, 0, -1)), ((1, 5, 7, 3), (0, 0, 1)),
    ]
    proj = [project(c) for c in corners]
    base = (90, 155, 255)
    visible = []
    for idx, normal in faces:
        n = project(normal)
        if n[2] > 0.02:  # faces the viewer (+z towards the viewer)
            poly = [(cx + proj[i][0], cy + proj[i][1]) for i in idx]
            # screen y grows downwards; light y is already in screen terms
            visible.append((poly, _lit(base, (n[0], n[1], n[2]), ambient=0.55, shine=(220, 240, 255))))
    hull_pts = _convex_hull([(cx + p[0], cy + p[1]) for p in proj])

    def fill(x, y):
        for poly, colour in visible:
            if raster.inside_polygon(x, y, poly):
                edge = min(raster.seg_dist(x, y, *poly[i], *poly[(i + 1) % 4]) for i in range(4))
                if edge < 0.7:
                    return (30, 50, 120)
                if edge < 2.2:
                    return mix(colour, (235, 245, 255), 0.35)
                return colour
        return (30, 50, 120)

    layers = raster.Layers()
    layers.add(lambda x, y: raster.polygon_sdf(x, y, hull_pts), fill, outline=1.6)
    return layers


def _convex_hull(points):
    pts = sorted(set(points))

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def _culled(shader, radius=24.5):
    c = CELL / 2

    def culled(x, y):
        return None if (x - c) ** 2 + (y - c) ** 2 > radius * radius else shader(x, y)

    return culled


def build():
    image = raster.blank(CELL * PHASES, CELL * 3)
    for row, shader in enumerate((star_shader, gear_shader, cube_shader)):
        for phase in range(PHASES):
            cell = raster.render(CELL, CELL, _culled(shader(phase)), ss=4)
            raster.paste(image, cell, phase * CELL, row * CELL)
    return image
