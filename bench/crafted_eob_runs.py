#!/usr/bin/env python3
"""Writes a crafted progressive JPEG whose cost lies in what its scans
declare, not in their bytes: crafted_eob_runs.py OUTPUT [REFINING_SCANS]

One grey frame of 8192 x 40000 pixels (5.12 million blocks). Its first AC
scan sets coefficient 1 in the first block of every page of 64 blocks, which
fills the refinement history with 80,000 pages; then come REFINING_SCANS
(1,500) scans refining coefficient 2, each a few hundred bytes of end-of-band
runs over every block, in cycles of a first scan at Al 13 and 13 refinements
down to Al 0. A check whose runs walk every page they cover does 80,000
steps per scan; one that passes over what holds nothing of the band does a
few. It has no DC scan: the end marker follows the last refining scan."""

import struct
import sys

WIDTH, HEIGHT = 8192, 40000
BLOCKS = (WIDTH // 8) * (HEIGHT // 8)


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.byte = 0
        self.filled = 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.byte = (self.byte << 1) | ((value >> i) & 1)
            self.filled += 1
            if self.filled == 8:
                self.out.append(self.byte)
                if self.byte == 0xFF:
                    self.out.append(0)
                self.byte = self.filled = 0

    def finish(self):
        while self.filled:
            self.put(1, 1)
        return bytes(self.out)


def segment(marker, payload):
    return b"\xFF" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload


def scan(band, ah, al, data):
    return segment(0xDA, bytes([1, 1, 0x00, band, band, ah << 4 | al])) + data


# AC table 0: "0" an end-of-band run of 32 to 63 blocks, "10" a coefficient
# of size 1, "110" a run of 16,384 to 32,767 blocks.
TABLES = segment(0xC4, bytes([0x10, 1, 1, 1] + [0] * 13 + [0x50, 0x01, 0xE0]))


def long_runs():
    bits = Bits()
    left = BLOCKS
    while left:
        run = min(left, 32767)
        if run >= 16384:
            bits.put(0b110, 3)
            bits.put(run - 16384, 14)
            left -= run
        else:  # the last few: single blocks' ends of band as runs of 32 and more
            run = max(32, min(left, 63))
            bits.put(0b0, 1)
            bits.put(run - 32, 5)
            left -= run
    return bits.finish()


def main():
    output = sys.argv[1]
    refining = int(sys.argv[2]) if len(sys.argv) > 2 else 1500
    header = (b"\xFF\xD8" + segment(0xDB, bytes(1) + bytes([1] * 64)) +
              segment(0xC2, bytes([8]) + struct.pack(">HH", HEIGHT, WIDTH) + bytes([1, 1, 0x11, 0])) + TABLES)
    first = Bits()
    for _ in range(BLOCKS // 64):
        first.put(0b10, 2)  # coefficient 1 of size 1
        first.put(1, 1)
        first.put(0b0, 1)   # the page's other 63 blocks: a run of 32 + 31
        first.put(31, 5)
    runs = long_runs()
    body = scan(1, 0, 0, first.finish())
    done = 0
    while done < refining:
        body += scan(2, 0, 13, runs)
        for al in range(12, -1, -1):
            if done == refining:
                break
            body += scan(2, al + 1, al, runs)
            done += 1
    with open(output, "wb") as f:
        f.write(header + body + b"\xFF\xD9")


if __name__ == "__main__":
    main()
