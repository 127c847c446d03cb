#!/usr/bin/env python3
"""Writes the trees of the thorough bench: generate_thorough_trees.py FOLDER

  FOLDER/camera  camera-like photos that Debian's cjpeg encodes from pictures of
                 our own: 12 and 24 megapixels, baseline, optimised, with restart
                 intervals and progressive, 4:2:0 and 4:4:4
  FOLDER/png     PNGs of 4 to 12 megapixels, RGB and grey, written with zlib
  FOLDER/big-jpeg  one 100-megapixel progressive JPEG
  FOLDER/big-png   one 20,000 x 20,000 PNG

Each is written once; FOLDER/NAME.stamp records what wrote it, as for
generate_tree.py. The pictures are soft bands under a fixed speckle, so their
image data is as dense as a photo's rather than flat or noise.
"""
import struct
import subprocess
import sys
import zlib
from pathlib import Path

from generate_tree import write_once

# name, width, height, cjpeg options
CAMERA = [
    (f"{kind}-{n}.jpg", width, height, options)
    for n, (width, height) in enumerate([(4000, 3000), (6000, 4000), (4000, 3000)])
    for kind, options in [
        ("baseline", ["-quality", "92"]),
        ("optimised", ["-quality", "92", "-optimize"]),
        ("restart", ["-quality", "92", "-restart", "16"]),
        ("progressive", ["-quality", "92", "-progressive"]),
        ("full-chroma", ["-quality", "95", "-sample", "1x1"]),
    ]
]
# name, width, height, colour type (2 RGB, 0 grey)
PNGS = [(f"png-{n}.png", width, height, colour)
        for n, (width, height, colour) in enumerate([(4000, 3000, 2), (3000, 2000, 2), (4000, 3000, 0),
                                                     (2000, 2000, 2), (4000, 3000, 2), (3000, 4000, 0)])]


def speckle(length: int, seed: int) -> bytes:
    """A slow random walk: neighbouring samples close, as in a photo."""
    out = bytearray(length)
    value = 128
    for i in range(length):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        value = min(255, max(0, value + ((seed >> 16) % 9) - 4))
        out[i] = value
    return bytes(out)


def rows(width: int, height: int, channels: int):
    """The picture's rows: one speckled line, shifted and brightened from row to row."""
    line = speckle(width * channels + 4099, 20261216 + width + channels)
    shifts = [bytes((v + k) & 0xFF for v in range(256)) for k in range(256)]
    for y in range(height):
        start = (y * 37) % 4099
        yield line[start:start + width * channels].translate(shifts[(y // 16) & 0xFF])


def jpeg(path: Path, width: int, height: int, options):
    with subprocess.Popen(["cjpeg", *options, "-outfile", str(path)], stdin=subprocess.PIPE) as encoder:
        encoder.stdin.write(b"P6\n%d %d\n255\n" % (width, height))
        for row in rows(width, height, 3):
            encoder.stdin.write(row)
        encoder.stdin.close()
    if encoder.returncode:
        sys.exit(f"cjpeg failed on {path}")


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(path: Path, width: int, height: int, colour: int):
    channels = 3 if colour == 2 else 1
    packer = zlib.compressobj(6)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)))
        pending = b""
        for y, row in enumerate(rows(width, height, channels)):
            pending += packer.compress(bytes([0]) + row)
            if len(pending) >= 1 << 20:
                f.write(chunk(b"IDAT", pending))
                pending = b""
        f.write(chunk(b"IDAT", pending + packer.flush()) + chunk(b"IEND", b""))


def write_all(folder: Path, files, write):
    def make():
        folder.mkdir(parents=True)
        for name, width, height, extra in files:
            write(folder / name, width, height, extra)
        return {"files": len(files), "bytes": sum(p.stat().st_size for p in folder.iterdir())}
    write_once(folder, Path(__file__), "", make)


def main():
    root = Path(sys.argv[1])
    root.mkdir(parents=True, exist_ok=True)
    write_all(root / "camera", CAMERA, jpeg)
    write_all(root / "png", PNGS, png)
    write_all(root / "big-jpeg", [("big-progressive.jpg", 10000, 10000, ["-quality", "90", "-progressive"])], jpeg)
    write_all(root / "big-png", [("big.png", 20000, 20000, 0)], png)


if __name__ == "__main__":
    main()
