"""Writes Windows icon files: one 32-bit colour image per size, drawn by a function."""
import struct


def _image(size, pixel):
    """One image: a bitmap header, the colours bottom-up in BGRA and an empty mask."""
    rows = []
    for y in reversed(range(size)):
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a) for r, g, b, a in (pixel(x, y) for x in range(size))))
    colour = b"".join(rows)
    mask = b"\x00" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def ico_bytes(sizes, pixel_for):
    """The icon file with an image for each size; pixel_for(size) gives that image's (x, y) -> (r, g, b, a)."""
    images = [_image(size, pixel_for(size)) for size in sizes]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)
