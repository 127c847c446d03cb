#!/usr/bin/env python3
"""Writes a bench tree: 100,000 small files in 10 x 10 x 10 folders, or with
--million 1,000,000 in 10 x 10 x 10 x 10.

Every image starts and ends with the bytes of its format, except a fixed 5 %
(or, with --all-broken, every image) that has one of them changed. The tree
depends only on this script and its arguments, which FOLDER.stamp records with
the counts on its last line: when they match, nothing is written.
"""
import argparse
import hashlib
import itertools
import os
import random
import shutil
from pathlib import Path

FANOUT = 10  # folders per level
FILES_PER_LEAF = 100
BROKEN_SHARE = 0.05
SEED = 20240601

# Extension and share of all files; the shares add up to 100.
MIX = [
    (".jpg", 40), (".jpeg", 5), (".png", 15), (".gif", 10), (".bmp", 5),
    (".txt", 9), (".tif", 8), (".raw", 8),
]

# Start and end bytes of each image format; BMP is judged by its start alone.
IMAGE_ENDS = {
    ".jpg": (b"\xFF\xD8\xFF", b"\xFF\xD9"),
    ".jpeg": (b"\xFF\xD8\xFF", b"\xFF\xD9"),
    ".gif": (b"GIF89a", b"\x00\x3B"),
    ".png": (b"\x89PNG", b"\x60\x82"),
    ".bmp": (b"BM", b""),
}


def flip(data: bytes, at: int) -> bytes:
    changed = bytearray(data)
    changed[at] ^= 0xFF
    return bytes(changed)


def content(extension: str, broken: bool, rng: random.Random) -> bytes:
    middle = rng.randbytes(rng.randint(10, 60))
    if extension not in IMAGE_ENDS:
        return middle
    start, end = IMAGE_ENDS[extension]
    data = start + middle + end
    if broken:
        # The last byte where the format has an end to judge, else the first.
        data = flip(data, -1 if end else 0)
    return data


def leaf_folders(root: Path, levels: int):
    """d0/d00/d000, d0/d00/d001, ...: each folder's name extends its parent's."""
    for digits in itertools.product("0123456789"[:FANOUT], repeat=levels):
        yield root.joinpath(*(f"d{''.join(digits[:depth + 1])}" for depth in range(levels)))


def write_file(path: str, data: bytes):
    # os calls rather than pathlib: a million files take a minute instead of several.
    handle = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        os.write(handle, data)
    finally:
        os.close(handle)


def write_tree(root: Path, all_broken: bool, levels: int):
    rng = random.Random(SEED)
    leaves = list(leaf_folders(root, levels))
    total = len(leaves) * FILES_PER_LEAF
    width = len(str(total))
    extensions = [ext for ext, share in MIX for _ in range(total * share // 100)]
    rng.shuffle(extensions)
    images = [i for i, ext in enumerate(extensions) if ext in IMAGE_ENDS]
    broken = set(images) if all_broken else set(rng.sample(images, round(len(images) * BROKEN_SHARE)))

    for n, leaf in enumerate(leaves):
        leaf.mkdir(parents=True)
        for i in range(n * FILES_PER_LEAF, (n + 1) * FILES_PER_LEAF):
            ext = extensions[i]
            write_file(f"{leaf}/f{i:0{width}d}{ext}", content(ext, i in broken, rng))

    folders = sum(FANOUT**level for level in range(1, levels + 1))
    return {"files": total, "folders": folders, "images": len(images), "broken": len(broken)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=Path, help="where the tree goes; replaced if it holds another tree")
    parser.add_argument("--all-broken", action="store_true", help="break every image, not 5 %%")
    parser.add_argument("--million", action="store_true", help="four levels of folders, 1,000,000 files")
    args = parser.parse_args()
    levels = 4 if args.million else 3

    write_once(args.folder, Path(__file__), f"all_broken={args.all_broken} levels={levels}",
               lambda: write_tree(args.folder, args.all_broken, levels))


def write_once(folder: Path, script: Path, options: str, write):
    """Writes a tree with write() unless FOLDER.stamp says the same script
    with the same options wrote it; write() returns the counts to record."""
    stamp_text = hashlib.sha256(script.read_bytes()).hexdigest() + f" {options}\n"
    stamp = folder.with_name(folder.name + ".stamp")
    if stamp.exists() and folder.is_dir() and stamp.read_text().startswith(stamp_text):
        print(f"up to date: {folder}", stamp.read_text().split("\n")[1])
        return

    stamp.unlink(missing_ok=True)
    shutil.rmtree(folder, ignore_errors=True)
    counts = " ".join(f"{k}={v}" for k, v in write().items())
    stamp.write_text(stamp_text + counts + "\n")
    print(f"written: {folder}", counts)


if __name__ == "__main__":
    main()
