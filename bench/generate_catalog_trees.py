#!/usr/bin/env python3
"""Writes a tree of small whole photos for the catalog bench:
generate_catalog_trees.py FOLDER TILES [--million]

  100,000 JPEGs of 160 x 120 (some 6 KB each) in 10 x 10 x 10 folders of 100;
  with --million, 1,000,000 of 64 x 48 (some 2 KB) in 10 x 10 x 10 x 10.

Each photo is one of 16 pictures cut from the photo-like tiles that
generate_thorough_trees.py renders into TILES (pictures.py), encoded by
Debian's cjpeg, and made a file of its own by a comment segment with its
number, as a camera's Exif block with its time makes each photo its own. The
tree is written once; FOLDER.stamp records what wrote it, as for generate_tree.py.
"""
import argparse
import tempfile
from pathlib import Path

import pictures
from generate_phone_tree import segment
from generate_tree import FILES_PER_LEAF, leaf_folders, write_file, write_once

PICTURES = 16


def encoded_pictures(tiles: pictures.Tiles, width: int, height: int):
    with tempfile.TemporaryDirectory() as work:
        encoded = []
        for n in range(PICTURES):
            path = Path(work) / f"{n}.jpg"
            pictures.cjpeg(path, width, height, tiles.rows(width, height, 500 + n), ["-quality", "90"])
            encoded.append(path.read_bytes())
        return encoded


def write_tree(root: Path, tiles: pictures.Tiles, levels: int, width: int, height: int):
    encoded = encoded_pictures(tiles, width, height)
    leaves = list(leaf_folders(root, levels))
    files = len(leaves) * FILES_PER_LEAF
    size = 0
    for n, leaf in enumerate(leaves):
        leaf.mkdir(parents=True)
        for i in range(n * FILES_PER_LEAF, (n + 1) * FILES_PER_LEAF):
            photo = encoded[i % PICTURES]
            data = photo[:2] + segment(0xFE, b"Nr. %d" % i) + photo[2:]
            write_file(f"{leaf}/IMG_{i:07d}.jpg", data)
            size += len(data)
    return {"files": files, "bytes": size}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=Path)
    parser.add_argument("tiles", type=Path, help="the tiles generate_thorough_trees.py rendered")
    parser.add_argument("--million", action="store_true", help="1,000,000 photos of 64 x 48")
    args = parser.parse_args()
    levels, width, height = (4, 64, 48) if args.million else (3, 160, 120)
    tiles = pictures.Tiles(args.tiles)
    write_once(args.folder, Path(__file__), f"levels={levels} {width}x{height}",
               lambda: write_tree(args.folder, tiles, levels, width, height))


if __name__ == "__main__":
    main()
