#!/usr/bin/env python3
"""Writes a phone-like bench tree: JPEG photos of 0.5 to 3 MB in DCIM\\Camera
folders, a third plain, a third with a Samsung trailer (a time stamp block
after the image), a third Google motion photos (an undeclared debug block, then
the video the XMP declares). With --cut, the same photos end at their image's
end marker, without whatever follows it, so they are judged by their last two
bytes: the same tree without its trailers.

The photos have the markers and segments of real ones around pseudo-random scan
data; nothing decodes them, the check only walks their markers. File names
start with their kind. FOLDER.stamp records the counts, as for generate_tree.py.
"""
import argparse
import random
import struct
from pathlib import Path

from generate_tree import write_file, write_once

PER_KIND = 600
FOLDERS = 6
SEED = 20261215
KINDS = ("plain", "samsung", "google")


def segment(marker: int, payload: bytes) -> bytes:
    return b"\xFF" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload


def stuffed(data: bytes) -> bytes:
    """Scan data as an encoder writes it: every FF followed by a 00."""
    return data.replace(b"\xFF", b"\xFF\x00")


def motion_xmp(video_length: int) -> bytes:
    items = "".join(
        f'<rdf:li rdf:parseType="Resource"><Container:Item Item:Mime="{mime}" Item:Semantic="{semantic}"'
        f' Item:Length="{length}" Item:Padding="0"/></rdf:li>'
        for mime, semantic, length in (("image/jpeg", "Primary", 0), ("video/mp4", "MotionPhoto", video_length)))
    packet = ('<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
              '<rdf:Description rdf:about="" xmlns:GCamera="http://ns.google.com/photos/1.0/camera/"'
              ' xmlns:Container="http://ns.google.com/photos/1.0/container/"'
              ' xmlns:Item="http://ns.google.com/photos/1.0/container/item/" GCamera:MotionPhoto="1">'
              f'<Container:Directory><rdf:Seq>{items}</rdf:Seq></Container:Directory>'
              '</rdf:Description></rdf:RDF></x:xmpmeta>')
    return segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0" + packet.encode())


def samsung_trailer() -> bytes:
    name, data = b"Image_UTC_Data", b"1765800000000"
    block = struct.pack("<HHI", 0, 0x0A01, len(name)) + name + data
    directory = b"SEFH" + struct.pack("<II", 107, 1) + struct.pack("<HHII", 0, 0x0A01, len(block), len(block))
    return block + directory + struct.pack("<I", len(directory)) + b"SEFT"


def mp4(rng: random.Random, size: int) -> bytes:
    return struct.pack(">I", 24) + b"ftypmp42" + b"\0\0\0\0" + b"mp42isom" + struct.pack(">I", size + 8) + b"mdat" + \
        rng.randbytes(size)


def photo(kind: str, rng: random.Random, scan: bytes) -> tuple[bytes, int]:
    """A photo and the length of its image, up to and with its end marker."""
    thumbnail = b"\xFF\xD8" + segment(0xDB, bytes(65)) + segment(0xDA, bytes(10)) + stuffed(rng.randbytes(6000)) + \
        b"\xFF\xD9"
    exif = segment(0xE1, b"Exif\0\0" + b"II*\0" + bytes(4) + thumbnail)
    tables = segment(0xDB, bytes(130)) + segment(0xC0, bytes(15)) + segment(0xC4, bytes(416)) + segment(0xDA, bytes(10))
    image_size = rng.randint(500_000, 2_000_000) if kind == "google" else rng.randint(500_000, 3_000_000)
    start = rng.randint(0, len(scan) - image_size)
    tail = b""
    xmp = b""
    if kind == "samsung":
        tail = samsung_trailer()
    elif kind == "google":
        video = mp4(rng, rng.randint(100_000, 900_000))
        tail = b"mpf-debug\0" + rng.randbytes(20_000) + video
        xmp = motion_xmp(len(video))
    image = b"\xFF\xD8" + exif + xmp + tables + scan[start:start + image_size] + b"\xFF\xD9"
    return image + tail, len(image)


def write_phone_tree(root: Path, cut: bool):
    rng = random.Random(SEED)
    scan = stuffed(rng.randbytes(3_000_000))
    folders = [root / "DCIM" / "Camera" / f"{n:02d}" for n in range(FOLDERS)]
    for folder in folders:
        folder.mkdir(parents=True)
    total = 0
    for n in range(PER_KIND * len(KINDS)):
        kind = KINDS[n % len(KINDS)]
        data, image_length = photo(kind, rng, scan)
        if cut:
            data = data[:image_length]
        write_file(f"{folders[n // len(KINDS) % FOLDERS]}/{kind}-{n:05d}.jpg", data)
        total += len(data)
    return {"files": PER_KIND * len(KINDS), "per_kind": PER_KIND, "megabytes": total // 1_000_000}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=Path, help="where the tree goes; replaced if it holds another tree")
    parser.add_argument("--cut", action="store_true", help="each photo ends at its image's end marker")
    args = parser.parse_args()
    options = "phone --cut" if args.cut else "phone"
    write_once(args.folder, Path(__file__), options, lambda: write_phone_tree(args.folder, args.cut))


if __name__ == "__main__":
    main()
