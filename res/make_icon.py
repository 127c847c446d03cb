#!/usr/bin/env python3
"""Draws the program's icon: a framed picture with a torn lower corner,
32 x 32 pixels in 32-bit colour, and writes it as Kestrune.ico."""
import sys

from icofile import ico_bytes

SIZE = 32


def pixel(x, y):
    """Colour of one pixel as (r, g, b, a)."""
    inside_frame = 2 <= x <= 29 and 4 <= y <= 27
    if not inside_frame:
        return (0, 0, 0, 0)
    # The torn corner: cut away below a jagged diagonal.
    tear = x + y - 47 + (1 if (x % 3) == 0 else 0)
    if tear > 0:
        return (0, 0, 0, 0)
    if tear >= -1:
        return (200, 30, 30, 255)
    if x in (2, 29) or y in (4, 27):
        return (60, 60, 70, 255)
    if 4 <= x <= 27 and 6 <= y <= 25:
        # Sky, a sun and two hills.
        if (x - 21) ** 2 + (y - 10) ** 2 <= 6:
            return (250, 200, 40, 255)
        hill = min(abs(x - 10) + 14, abs(x - 20) + 16)
        if y >= hill:
            return (50, 140, 60, 255)
        return (120, 180, 235, 255)
    return (245, 245, 245, 255)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "Kestrune.ico"
    with open(out, "wb") as f:
        f.write(ico_bytes([SIZE], lambda size: pixel))
