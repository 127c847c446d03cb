#!/usr/bin/env python3
"""Draws the open folder of the two folder buttons at every size a display
scaling asks for (16 pixels at 100 % up to 48 at 300 %) and writes Folder.ico.

The shapes are laid out on a grid of 16 and scaled to each size; straight
edges fall on whole pixels so they stay sharp, slanted ones are smoothed."""
import sys

from icofile import ico_bytes

SIZES = [16, 20, 24, 28, 32, 40, 48]
SAMPLES = 4  # per pixel and axis

# Back to front: (outline, fill at the top, fill at the bottom, corners on the grid of 16).
SHAPES = [
    ((156, 110, 18), (224, 168, 46), (224, 168, 46), [(1, 2), (6, 2), (8, 5), (1, 5)]),  # tab
    ((156, 110, 18), (228, 176, 58), (206, 148, 36), [(1, 4), (14, 4), (14, 14), (1, 14)]),  # back
    ((150, 150, 150), (255, 255, 255), (244, 244, 244), [(3, 5), (13, 5), (13, 11), (3, 11)]),  # sheet
    ((179, 132, 26), (252, 227, 138), (242, 193, 78), [(4, 7), (15, 7), (12, 14), (1, 14)]),  # open front
]


def scaled(corners, size):
    return [(round(x * size / 16), round(y * size / 16)) for x, y in corners]


def depth(point, corners):
    """How far inside the convex shape the point lies, in pixels; negative outside."""
    px, py = point
    inside = float("inf")
    for (x1, y1), (x2, y2) in zip(corners, corners[1:] + corners[:1]):
        dx, dy = x2 - x1, y2 - y1
        # The corners run clockwise on screen (y grows downwards): the inside lies to the right of each edge.
        inside = min(inside, ((py - y1) * dx - (px - x1) * dy) / (dx * dx + dy * dy) ** 0.5)
    return inside


def colour_at(point, size):
    colour = None
    for outline, top, bottom, grid in SHAPES:
        corners = scaled(grid, size)
        d = depth(point, corners)
        if d < 0:
            continue
        if d < 1:
            colour = outline
        else:
            ys = [y for _, y in corners]
            t = (point[1] - min(ys)) / (max(ys) - min(ys))
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    return colour


def pixel_for(size):
    def pixel(x, y):
        hits = []
        for i in range(SAMPLES):
            for j in range(SAMPLES):
                c = colour_at((x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES), size)
                if c:
                    hits.append(c)
        if not hits:
            return (0, 0, 0, 0)
        r, g, b = (round(sum(c[k] for c in hits) / len(hits)) for k in range(3))
        return (r, g, b, round(255 * len(hits) / SAMPLES ** 2))

    return pixel


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "Folder.ico"
    with open(out, "wb") as f:
        f.write(ico_bytes(SIZES, pixel_for))
