#!/usr/bin/env python3
"""Single-bit flips in photos of our own, judged by the thorough check
beside djpeg and jpeginfo: bitflips.py FOLDER CONSOLE_COMMAND...

Makes a few photos with cjpeg from pictures ImageMagick renders (its built-in
photo of a rose, a fractal plasma, a granite texture), baseline and
progressive, then writes two sets of flipped copies into FOLDER:
  scan    200 copies, each with one random bit of its entropy-coded data flipped
  header  200 copies, each with one random bit of a marker code, a segment
          length, a frame, scan or restart segment's content, or a table's
          class, slot and code counts flipped (not the tables' values, which
          any value may hold)
and judges each copy three ways: the console program given (run with /V /G
on each set's folder), djpeg (objects: a nonzero exit, an error or a
warning) and jpeginfo -c (objects: anything but OK). The random choices
follow a fixed seed (KESTRUNE_BITFLIP_SEED, 28), so a run repeats."""

import os
import random
import subprocess
import sys
from collections import Counter
from pathlib import Path

PICTURES = {
    "rose": ["-seed", "3", "rose:", "-resize", "1200x", "-attenuate", "0.4", "+noise", "Gaussian"],
    "plasma": ["-seed", "5", "-size", "1024x768", "plasma:fractal"],
    "granite": ["-seed", "4", "-size", "1024x768", "tile:granite:", "-attenuate", "0.3", "+noise", "Gaussian"],
}
CODINGS = {"baseline": ["-quality", "90"], "progressive": ["-quality", "90", "-progressive"]}
FLIPS = 200
WHOLE = {0xC0, 0xC1, 0xC2, 0xDD, 0xDA}  # segments whose every byte is structure


def photo(name, coding):
    pixels = subprocess.run(["convert", *PICTURES[name], "ppm:-"], check=True, stdout=subprocess.PIPE).stdout
    return subprocess.run(["cjpeg", *CODINGS[coding]], input=pixels, check=True, stdout=subprocess.PIPE).stdout


def regions(jpeg):
    """Offsets of entropy-coded bytes, and of marker codes, lengths and the
    structure of frame, scan, restart and table segments."""
    scan, header = [], []
    at = 2
    header += [0, 1]
    while at + 4 <= len(jpeg):
        marker = jpeg[at + 1]
        header += [at, at + 1]
        if marker == 0xD9:
            break
        length = jpeg[at + 2] << 8 | jpeg[at + 3]
        header += [at + 2, at + 3]
        if marker in WHOLE:
            header += range(at + 4, at + 2 + length)
        elif marker == 0xC4:  # each table's class and slot, and its counts
            table = at + 4
            while table < at + 2 + length:
                header += range(table, table + 17)
                table += 17 + sum(jpeg[table + 1:table + 17])
        elif marker == 0xDB:  # each table's precision and slot
            table = at + 4
            while table < at + 2 + length:
                header.append(table)
                table += 1 + 64 * (1 + (jpeg[table] >> 4))
        at += 2 + length
        if marker == 0xDA:
            start = at
            while not (jpeg[at] == 0xFF and jpeg[at + 1] != 0 and not 0xD0 <= jpeg[at + 1] <= 0xD7):
                at += 1
            scan += range(start, at)
    return scan, header


def flipped_sets(folder, rng):
    photos = {f"{name}-{coding}": photo(name, coding) for name in PICTURES for coding in CODINGS}
    for kind in ("scan", "header"):
        (folder / kind).mkdir(parents=True, exist_ok=True)
        places = [(name, offset) for name, jpeg in photos.items()
                  for offset in regions(jpeg)[0 if kind == "scan" else 1]]
        for i in range(FLIPS):
            name, offset = rng.choice(places)
            bit = rng.randrange(8)
            copy = bytearray(photos[name])
            copy[offset] ^= 1 << bit
            (folder / kind / f"{i:03d}-{name}-{offset}-{bit}.jpg").write_bytes(copy)
    return photos


def djpeg_objects(path):
    run = subprocess.run(["djpeg", "-outfile", os.devnull, str(path)], capture_output=True)
    return run.returncode != 0 or run.stderr.strip() != b""


def jpeginfo_objects(path):
    run = subprocess.run(["jpeginfo", "-c", str(path)], capture_output=True)
    return run.returncode != 0 or not run.stdout.rstrip().endswith(b"OK")


def kestrune_listed(folder, console):
    run = subprocess.run([*console, "Z:" + str(folder).replace("/", "\\"), "/V", "/G", "/O"], capture_output=True)
    listed = {}
    for line in run.stdout.decode("cp1252").splitlines():
        if "\t" in line:
            path, reason = line.split("\t", 1)
            listed[path.rsplit("\\", 1)[-1]] = reason
    return listed


def main():
    folder = Path(sys.argv[1])
    console = sys.argv[2:]
    rng = random.Random(int(os.environ.get("KESTRUNE_BITFLIP_SEED", "28")))
    photos = flipped_sets(folder, rng)
    print("photos: " + ", ".join(f"{name} {len(jpeg) // 1024} KB" for name, jpeg in photos.items()))
    for kind in ("scan", "header"):
        files = sorted((folder / kind).glob("*.jpg"))
        listed = kestrune_listed(folder / kind, console)
        djpeg = {f.name for f in files if djpeg_objects(f)}
        jpeginfo = {f.name for f in files if jpeginfo_objects(f)}
        ours = set(listed)
        names = {f.name for f in files}
        print(f"\n== {kind}: {len(files)} copies with one bit flipped")
        print(f"  thorough check lists   {len(ours):4d}")
        print(f"  djpeg objects          {len(djpeg):4d}")
        print(f"  jpeginfo -c objects    {len(jpeginfo):4d}")
        print(f"  listed and djpeg objects        {len(ours & djpeg):4d}")
        print(f"  djpeg objects, not listed       {len(djpeg - ours):4d}")
        print(f"  listed, djpeg silent            {len(ours - djpeg):4d}")
        print(f"  listed, djpeg and jpeginfo both silent {len(ours - djpeg - jpeginfo):4d}")
        print(f"  nobody objects                  {len(names - ours - djpeg - jpeginfo):4d}")
        for reason, count in Counter(listed.values()).most_common():
            print(f"    {count:4d}  {reason}")
        for name in sorted(djpeg - ours):
            print(f"  missed: {name}")
        for name in sorted(ours - djpeg):
            print(f"  listed alone: {name}  {listed[name]}")


if __name__ == "__main__":
    main()
