#!/usr/bin/env python3
"""Writes the trees of the thorough bench: generate_thorough_trees.py FOLDER [--scale S]

  FOLDER/archive/jpeg  photos as an archive holds them, encoded by Debian's cjpeg:
                       0.3 to 50 megapixels, baseline, optimised, progressive,
                       with restart intervals, 4:4:4 and grey; the camera-sized
                       ones with an Exif block and its thumbnail; a third with a
                       trailer after the image (a Samsung time stamp, or a
                       motion photo's video)
  FOLDER/archive/png   PNGs of 1 KB to 50 MB written by ImageMagick: icons,
                       web pictures, screenshots and photos; 8 and 16 bit,
                       palette, grey, grey and RGB with alpha, interlaced or not
  FOLDER/archive/gif   GIFs, still and animated, interlaced or not
  FOLDER/archive/bmp   BMPs of 1, 4, 8 (also run-length coded), 24 and 32 bit
  FOLDER/crafted       one folder per crafted input: eob-runs (a progressive JPEG
                       of 1,500 refining scans of end-of-band runs), zero-tail
                       (8 KB of a photo, then 1 GB of zeros, sparse), ff-tail
                       (8 KB of a photo, then 256 MB of FF bytes); beside them
                       photos (real photos of the jpeg tree) and empty (nothing:
                       what starting the program costs)
  FOLDER/big-jpeg      one 100-megapixel progressive JPEG   } for the peak
  FOLDER/big-png       one 20,000 x 20,000 grey PNG         } working set

The pictures are mosaics of photo-like tiles (pictures.py), rendered once into
FOLDER/tiles. --scale multiplies the number of files of each repeated kind
(at least one of each stays). Each tree is written once; FOLDER/NAME.stamp
records what wrote it, as for generate_tree.py.
"""
import argparse
import hashlib
import random
import shutil
import struct
import zlib
from pathlib import Path

import crafted_images
import pictures
from generate_phone_tree import motion_xmp, mp4, samsung_trailer, segment
from generate_tree import write_once

HERE = Path(__file__).parent

# (width, height, files): from web pictures to 50-megapixel panoramas.
JPEG_SIZES = [(640, 480, 90), (1024, 768, 50), (1600, 1200, 30), (2592, 1944, 16), (4032, 3024, 20),
              (6000, 4000, 4), (8192, 6144, 2)]
# Seven kinds against three trailers: every kind meets every trailer.
JPEG_KINDS = [
    ("baseline", ["-quality", "90"], 3),
    ("progressive", ["-quality", "90", "-progressive"], 3),
    ("optimised", ["-quality", "92", "-optimize"], 3),
    ("restart", ["-quality", "90", "-restart", "1"], 3),
    ("progressive-restart", ["-quality", "88", "-progressive", "-restart", "64B"], 3),
    ("full-chroma", ["-quality", "95", "-sample", "1x1"], 3),
    ("grey", ["-quality", "90"], 1),
]
TRAILERS = ("none", "samsung", "motion")
EXIF_FROM_PIXELS = 1_000_000  # camera-sized photos carry an Exif block

SIXTEEN_BIT = ["-depth", "16", "-attenuate", "0.3", "+noise", "Gaussian"]  # fills the low byte as a sensor does
PALETTE = ["+dither", "-colors", "256"]
# name: (ImageMagick options, output, channels fed)
PNG_KINDS = {
    "rgb": ([], "PNG24:{}", 3),
    "rgb-interlaced": (["-interlace", "PNG"], "PNG24:{}", 3),
    "rgba": (["-alpha", "copy"], "PNG32:{}", 3),
    "palette": (PALETTE, "PNG8:{}", 3),
    "palette-interlaced": (["+dither", "-colors", "64", "-interlace", "PNG"], "PNG8:{}", 3),
    "grey": (["-define", "png:color-type=0", "-define", "png:bit-depth=8"], "PNG:{}", 1),
    "grey-alpha": (["-alpha", "copy", "-define", "png:color-type=4", "-define", "png:bit-depth=8"], "PNG:{}", 1),
    "grey16": (SIXTEEN_BIT + ["-define", "png:color-type=0", "-define", "png:bit-depth=16"], "PNG:{}", 1),
    "rgb16": (SIXTEEN_BIT, "PNG48:{}", 3),
    "rgba16": (SIXTEEN_BIT + ["-alpha", "copy"], "PNG64:{}", 3),
    "rgb16-interlaced": (SIXTEEN_BIT + ["-interlace", "PNG"], "PNG48:{}", 3),
    # Flat areas and few colours, as a screen shot has them.
    "screenshot": (["-sample", "12.5%", "-sample", "800%", "-posterize", "5"], "PNG24:{}", 3),
    "screenshot-palette": (["-sample", "12.5%", "-sample", "800%", "-posterize", "5"], "PNG8:{}", 3),
}
# (folder, sizes cycled, kinds cycled, files)
PNG_GROUPS = [
    ("icons", [(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (128, 128)],
     ["palette", "rgba", "grey", "grey-alpha", "rgb"], 60),
    ("web", [(640, 480), (800, 600), (1024, 768), (1200, 800)], list(PNG_KINDS)[:11], 40),
    ("screens", [(1920, 1080), (1366, 768), (2560, 1440)], ["screenshot", "screenshot-palette"], 8),
]
# Photos kept as PNG, one of each; the last is about 50 MB.
PNG_PHOTOS = [(2592, 1944, "rgb"), (3000, 2000, "rgb-interlaced"), (2048, 2048, "rgba"), (4032, 3024, "rgb"),
              (2592, 1944, "grey16"), (3000, 2000, "rgba16"), (3600, 2400, "rgb16")]

GIF_KINDS = {
    "gif": (PALETTE, "GIF:{}"),
    "gif-dithered": (["-colors", "128"], "GIF:{}"),
    "gif-interlaced": (PALETTE + ["-interlace", "GIF"], "GIF:{}"),
}
GIF_SIZES = [(32, 32), (100, 100), (320, 240), (640, 480), (800, 600)]
GIF_STILLS = 30
# (width, height, frames), each frame a picture of its own
GIF_ANIMATIONS = [(200, 200, 8), (320, 240, 5), (480, 360, 4), (100, 100, 12), (400, 300, 6), (240, 180, 10)]

# name: (ImageMagick options, output, channels fed); the palette kinds stay small, as quantising is slow.
BMP_KINDS = {
    "bmp24": ([], "BMP3:{}", 3),
    "bmp32": (["-alpha", "copy"], "BMP:{}", 3),
    "bmp8": (PALETTE + ["-type", "Palette", "-compress", "None"], "BMP3:{}", 3),
    "bmp8-rle": (PALETTE + ["-type", "Palette", "-compress", "RLE"], "BMP3:{}", 3),
    "bmp4": (["+dither", "-colors", "16", "-type", "Palette"], "BMP3:{}", 3),
    "bmp1": (["-monochrome"], "BMP3:{}", 3),
    "grey8": (["-type", "Palette", "-compress", "None"], "BMP3:{}", 1),
}
BMP_SMALL = [(320, 240), (640, 480), (1024, 768)]
BMP_LARGE = [(1600, 1200, "bmp8"), (1600, 1200, "bmp8-rle"), (2592, 1944, "bmp24"), (2592, 1944, "grey8"),
             (4032, 3024, "bmp24"), (4032, 3024, "bmp32")]

ZERO_TAIL = 1 << 30
FF_TAIL = 256 << 20


def scaled(files: int, scale: float) -> int:
    return max(1, round(files * scale))


def exif(tiles: pictures.Tiles, seed: int, folder: Path) -> bytes:
    """An Exif block as cameras write it: a small TIFF header and a JPEG thumbnail."""
    thumbnail = folder / ".thumbnail.jpg"
    pictures.cjpeg(thumbnail, 160, 120, tiles.rows(160, 120, seed), ["-quality", "80"])
    data = thumbnail.read_bytes()
    thumbnail.unlink()
    return segment(0xE1, b"Exif\0\0" + b"II*\0" + struct.pack("<I", 8) + bytes(6) + data)


def camera_file(encoded: bytes, head: bytes, tail: bytes) -> bytes:
    """The encoder's JPEG with HEAD in place of its JFIF block, and TAIL after its end."""
    body = encoded[2:]
    if body[:2] == b"\xFF\xE0":
        body = body[2 + struct.unpack(">H", body[2:4])[0]:]
    return b"\xFF\xD8" + head + body + tail


def write_jpegs(root: Path, tiles: pictures.Tiles, scale: float):
    rng = random.Random(20261216)
    n = 0
    for width, height, files in JPEG_SIZES:
        folder = root / f"{width}x{height}"
        folder.mkdir(parents=True)
        for _ in range(scaled(files, scale)):
            kind, options, channels = JPEG_KINDS[n % len(JPEG_KINDS)]
            trailer = TRAILERS[n % len(TRAILERS)]
            path = folder / f"{kind}-{trailer}-{n:04d}.jpg"
            pictures.cjpeg(path, width, height, tiles.rows(width, height, n), options, channels)
            head = exif(tiles, n + 100_000, folder) if width * height >= EXIF_FROM_PIXELS else b""
            tail = b""
            if trailer == "samsung":
                tail = samsung_trailer()
            elif trailer == "motion":
                video = mp4(rng, rng.randint(200_000, 2_000_000 if width * height >= EXIF_FROM_PIXELS else 400_000))
                head += motion_xmp(len(video))
                tail = b"mpf-debug\0" + rng.randbytes(20_000) + video
            path.write_bytes(camera_file(path.read_bytes(), head, tail))
            n += 1
    return tree_counts(root)


def png(path: Path, tiles: pictures.Tiles, width: int, height: int, kind: str, seed: int):
    options, output, channels = PNG_KINDS[kind]
    pictures.convert(path, width, height, tiles.rows(width, height, seed), options, output, channels)


def write_pngs(root: Path, tiles: pictures.Tiles, scale: float):
    seed = 0
    for group, sizes, kinds, files in PNG_GROUPS:
        (root / group).mkdir(parents=True)
        for n in range(scaled(files, scale)):
            width, height = sizes[n % len(sizes)]
            kind = kinds[n % len(kinds)]
            png(root / group / f"{kind}-{width}x{height}-{n:03d}.png", tiles, width, height, kind, seed := seed + 1)
    (root / "photos").mkdir()
    for n, (width, height, kind) in enumerate(PNG_PHOTOS):
        png(root / "photos" / f"{kind}-{width}x{height}-{n}.png", tiles, width, height, kind, seed := seed + 1)
    return tree_counts(root)


def write_gifs(root: Path, tiles: pictures.Tiles, scale: float):
    root.mkdir(parents=True)
    kinds = list(GIF_KINDS)
    for n in range(scaled(GIF_STILLS, scale)):
        width, height = GIF_SIZES[n % len(GIF_SIZES)]
        options, output = GIF_KINDS[kinds[n % len(kinds)]]
        pictures.convert(root / f"{kinds[n % len(kinds)]}-{width}x{height}-{n:03d}.gif", width, height,
                         tiles.rows(width, height, 200_000 + n), options, output)
    for n, (width, height, frames) in enumerate(GIF_ANIMATIONS):
        pictures.convert(root / f"animated-{width}x{height}-{n}.gif", width, height,
                         [tiles.rows(width, height, 300_000 + 100 * n + k) for k in range(frames)],
                         ["-delay", "10", "-loop", "0"] + PALETTE, "GIF:{}")
    return tree_counts(root)


def write_bmps(root: Path, tiles: pictures.Tiles, scale: float):
    root.mkdir(parents=True)
    files = [(width, height, kind) for width, height in BMP_SMALL for kind in BMP_KINDS]
    files = files * scaled(1, scale) + BMP_LARGE
    for n, (width, height, kind) in enumerate(files):
        options, output, channels = BMP_KINDS[kind]
        pictures.convert(root / f"{kind}-{width}x{height}-{n:03d}.bmp", width, height,
                         tiles.rows(width, height, 400_000 + n), options, output, channels)
    return tree_counts(root)


def write_crafted(root: Path, jpegs: Path):
    for name in ("eob-runs", "zero-tail", "ff-tail", "photos", "empty"):
        (root / name).mkdir(parents=True)
    counts = crafted_images.eob_run_jpeg(root / "eob-runs" / "eob-runs.jpg")
    # A 12-megapixel photo with its Exif block: its first 8 KB end inside that block.
    photo = sorted((jpegs / "4032x3024").glob("*.jpg"))[0]
    crafted_images.fill_tail(root / "zero-tail" / "zero-tail.jpg", photo, ZERO_TAIL, 0)
    crafted_images.fill_tail(root / "ff-tail" / "ff-tail.jpg", photo, FF_TAIL, 0xFF)
    # Real photos to set the crafted files' bytes per second beside: one of each large size and kind.
    for size in ("4032x3024", "6000x4000", "8192x6144"):
        for photo in sorted((jpegs / size).glob("*.jpg"))[:3]:
            shutil.copy(photo, root / "photos" / f"{size}-{photo.name}")
    return counts | {"photos": len(list((root / "photos").iterdir()))}


def png_chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def big_grey_png(path: Path, tiles: pictures.Tiles, width: int, height: int):
    """Written with zlib directly: ImageMagick holds a picture this large in a disk cache."""
    packer = zlib.compressobj(6)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)))
        pending = []
        for row in tiles.rows(width, height, 500_000):
            pending.append(packer.compress(b"\0" + pictures.grey(row)))
            if sum(map(len, pending)) >= 1 << 20:
                f.write(png_chunk(b"IDAT", b"".join(pending)))
                pending = []
        f.write(png_chunk(b"IDAT", b"".join(pending) + packer.flush()) + png_chunk(b"IEND", b""))


def write_big_jpeg(root: Path, tiles: pictures.Tiles):
    root.mkdir()
    pictures.cjpeg(root / "big-progressive.jpg", 10000, 10000, tiles.rows(10000, 10000, 600_000),
                   ["-quality", "90", "-progressive"])
    return tree_counts(root)


def write_big_png(root: Path, tiles: pictures.Tiles):
    root.mkdir()
    big_grey_png(root / "big.png", tiles, 20000, 20000)
    return tree_counts(root)


def digest(*modules: str) -> str:
    return " ".join(hashlib.sha256((HERE / name).read_bytes()).hexdigest()[:16] for name in modules)


def tree_counts(root: Path):
    files = [p for p in root.rglob("*") if p.is_file()]
    return {"files": len(files), "megabytes": sum(p.stat().st_size for p in files) // 1_000_000}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=Path)
    parser.add_argument("--scale", type=float, default=1.0, help="multiplies the files of each repeated kind")
    args = parser.parse_args()
    root = args.folder
    root.mkdir(parents=True, exist_ok=True)
    write_once(root / "tiles", HERE / "pictures.py", "tiles", lambda: pictures.render_tiles(root / "tiles"))
    tiles = pictures.Tiles(root / "tiles")
    # Each tree is written anew when this script, a module it draws with, or the scale changes.
    pictured = f"scale={args.scale} {digest('pictures.py', 'generate_phone_tree.py')}"
    script = Path(__file__)
    archive = root / "archive"
    archive.mkdir(exist_ok=True)
    write_once(archive / "jpeg", script, pictured, lambda: write_jpegs(archive / "jpeg", tiles, args.scale))
    write_once(archive / "png", script, pictured, lambda: write_pngs(archive / "png", tiles, args.scale))
    write_once(archive / "gif", script, pictured, lambda: write_gifs(archive / "gif", tiles, args.scale))
    write_once(archive / "bmp", script, pictured, lambda: write_bmps(archive / "bmp", tiles, args.scale))
    # The crafted folder holds copies of the JPEG tree's photos.
    jpeg = hashlib.sha256((archive / "jpeg.stamp").read_text().splitlines()[0].encode()).hexdigest()[:16]
    write_once(root / "crafted", script, f"{pictured} {digest('crafted_images.py')} jpeg={jpeg}",
               lambda: write_crafted(root / "crafted", archive / "jpeg"))
    write_once(root / "big-jpeg", script, pictured, lambda: write_big_jpeg(root / "big-jpeg", tiles))
    write_once(root / "big-png", script, pictured, lambda: write_big_png(root / "big-png", tiles))


if __name__ == "__main__":
    main()
