"""Reduction of an image to an 8-bit palette by median cut.

Index 0 is pure black, the transparent colour; opaque pixels never map to it
and never to a colour without a component of at least 8.
"""


def _box_range(colours):
    return max(max(c[k] for c, _ in colours) - min(c[k] for c, _ in colours) for k in range(3))


def _split(colours):
    axis = max(range(3), key=lambda k: max(c[k] for c, _ in colours) - min(c[k] for c, _ in colours))
    colours = sorted(colours, key=lambda cw: (cw[0][axis], cw[0]))
    total = sum(w for _, w in colours)
    acc = 0
    for i, (_, w) in enumerate(colours):
        acc += w
        if acc * 2 >= total:
            i = max(1, min(len(colours) - 1, i + 1))
            return colours[:i], colours[i:]
    return colours[:1], colours[1:]


def _average(colours):
    total = sum(w for _, w in colours)
    c = tuple(int(round(sum(col[k] * w for col, w in colours) / total)) for k in range(3))
    return c if max(c) >= 8 else (24, 16, 40)


def to_palette(image, max_colours=255):
    """Returns (indices, palette) for an image of (r, g, b) / None pixels."""
    counts = {}
    for row in image:
        for p in row:
            if p is not None:
                counts[p] = counts.get(p, 0) + 1
    boxes = [list(counts.items())] if counts else []
    while len(boxes) < max_colours:
        candidates = [b for b in boxes if len(b) > 1]
        if not candidates:
            break
        box = max(candidates, key=lambda b: (_box_range(b) * (sum(w for _, w in b) ** 0.5), len(b)))
        boxes.remove(box)
        boxes.extend(_split(box))
    palette = [(0, 0, 0)]
    lookup = {}
    for box in boxes:
        index = len(palette)
        palette.append(_average(box))
        for c, _ in box:
            lookup[c] = index
    indices = [[0 if p is None else lookup[p] for p in row] for row in image]
    return indices, palette
