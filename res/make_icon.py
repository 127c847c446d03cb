#!/usr/bin/env python3
"""Draws the program's icon: a framed picture with a torn lower corner,
32 x 32 pixels in 32-bit colour, and writes it as Kestrune.ico."""
import struct
import sys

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


def icon_bytes():
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a) for r, g, b, a in (pixel(x, y) for x in range(SIZE))))
    colour = b"".join(rows)
    mask_row = b"\x00" * 4
    mask = mask_row * SIZE
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "Kestrune.ico"
    with open(out, "wb") as f:
        f.write(icon_bytes())
