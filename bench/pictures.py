"""Photo-like pictures for the thorough bench, and their encoding.

A few tiles of 2048 x 2048 are rendered once with ImageMagick (a plasma fractal
under sensor-like noise: soft gradients, edges and fine grain, so an encoder
spends as many bits on them as on a photo). A picture of any size is a mosaic
of those tiles, each placed at its own offset and some upside down, composed
row by row as raw RGB; the encoders (cjpeg, ImageMagick's convert) read it as a
PPM on their standard input.
"""
import random
import shutil
import subprocess
import sys
from pathlib import Path

TILE = 2048
TILES = 8


def convert_program() -> str:
    """ImageMagick's command: convert (version 6, Debian 12) or magick (7)."""
    for name in ("convert", "magick"):
        if shutil.which(name):
            return name
    sys.exit("ImageMagick is missing: bash scripts/setup.sh installs it")


def render_tiles(folder: Path):
    """The tiles as 8-bit PPM files tile-N.ppm; each takes a few seconds."""
    folder.mkdir(parents=True)
    for n in range(TILES):
        # Half of them smoother (a sky, a wall), half busier (foliage, gravel).
        grain = "0.6" if n % 2 else "0.3"
        subprocess.run([convert_program(), "-size", f"{TILE}x{TILE}", "-seed", str(20261216 + n), "plasma:fractal",
                        "-attenuate", grain, "+noise", "Gaussian", "-depth", "8", f"ppm:{folder / f'tile-{n}.ppm'}"],
                       check=True)
    return {"tiles": TILES, "size": TILE}


class Tiles:
    """The rendered tiles, in memory as rows of raw RGB."""

    def __init__(self, folder: Path):
        self.pixels = []
        for n in range(TILES):
            data = (folder / f"tile-{n}.ppm").read_bytes()
            # The header: P6, width, height, maxval, one whitespace byte each.
            fields, at = [], 0
            while len(fields) < 4:
                end = at
                while data[end] not in b" \t\r\n":
                    end += 1
                if end > at:
                    fields.append(data[at:end])
                at = end + 1
            if fields != [b"P6", str(TILE).encode(), str(TILE).encode(), b"255"]:
                sys.exit(f"unexpected tile header in {folder}: {fields}")
            self.pixels.append(memoryview(data)[at:])

    def rows(self, width: int, height: int, seed: int):
        """A picture's rows of RGB: a mosaic of tiles, cut at a random offset."""
        rng = random.Random(seed)
        left, top = rng.randrange(TILE), rng.randrange(TILE)
        columns = (left + width + TILE - 1) // TILE
        grid = [[(rng.randrange(TILES), rng.random() < 0.3) for _ in range(columns)]
                for _ in range((top + height + TILE - 1) // TILE)]
        spans = []  # (first byte in a tile row, end byte, column)
        x = left
        while x < left + width:
            end = min((x // TILE + 1) * TILE, left + width)
            spans.append(((x % TILE) * 3, (end - (x // TILE) * TILE) * 3, x // TILE))
            x = end
        stride = TILE * 3
        for y in range(top, top + height):
            row, within = grid[y // TILE], y % TILE
            yield b"".join(self._row(row[column], within, stride)[start:end] for start, end, column in spans)

    def _row(self, placed, within: int, stride: int):
        tile, upside_down = placed
        at = (TILE - 1 - within if upside_down else within) * stride
        return self.pixels[tile][at:at + stride]


def grey(row: bytes) -> bytes:
    """The green samples of an RGB row: a grey picture as dense as the colour one."""
    return row[1::3]


def feed(command, width: int, height: int, frames, channels: int = 3):
    """Runs an encoder with the picture as a PPM (or PGM) on its standard input;
    FRAMES is the rows of one picture, or a list of them for an animation."""
    if not isinstance(frames, list):
        frames = [frames]
    with subprocess.Popen(command, stdin=subprocess.PIPE) as encoder:
        for rows in frames:
            encoder.stdin.write(b"P%d\n%d %d\n255\n" % (6 if channels == 3 else 5, width, height))
            for row in rows:
                encoder.stdin.write(row if channels == 3 else grey(row))
        encoder.stdin.close()
    if encoder.returncode:
        sys.exit(f"{command[0]} failed: {' '.join(map(str, command))}")


def cjpeg(path: Path, width: int, height: int, rows, options, channels: int = 3):
    feed(["cjpeg", *options, "-outfile", str(path)], width, height, rows, channels)


def convert(path: Path, width: int, height: int, rows, options, output: str, channels: int = 3):
    """ImageMagick: the picture, then OPTIONS, written as OUTPUT (a coder prefix and the path)."""
    feed([convert_program(), "pnm:-", *options, output.replace("{}", str(path))], width, height, rows, channels)
