"""Crafted files whose cost per byte a thorough check must keep in bounds.

- eob_run_jpeg: a valid progressive JPEG of a large frame (8192 x 8192, three
  components, 3 million blocks) whose scans hold little but end-of-band runs:
  a DC scan, a first scan of the last coefficient that makes it nonzero in
  one block of every 64 (so a record of nonzero coefficients spans the whole
  frame), 150 first AC scans and 1,500 refining scans of other coefficients,
  each run covering 32,767 blocks. Under a megabyte that declares a great
  deal of work.
- fill_tail: the first 8 KB of a real photo, then a long run of one byte value;
  a run of zeros is left as a hole (truncate), so it costs no disk.
"""
import struct
from pathlib import Path

FRAME = 8192
COMPONENTS = 3
BANDS = 50  # single-coefficient bands 1..50 of each component
FIRST_AL = 10  # the deepest point transform an 8-bit frame allows
LONGEST_RUN = 32767


def segment(marker: int, payload: bytes) -> bytes:
    return b"\xFF" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload


class BitWriter:
    """Entropy-coded bytes, most significant bit first, every FF followed by 00."""

    def __init__(self):
        self.out = bytearray()
        self.bits = 0
        self.count = 0

    def put(self, value: int, length: int):
        self.bits = (self.bits << length) | value
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.bits >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.bits &= (1 << self.count) - 1

    def finish(self) -> bytes:
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)  # padded with one bits
        return bytes(self.out)


# The AC table: the fifteen end-of-band run symbols 0x00, 0x10 ... 0xE0 and a
# coefficient of 1 after no zeros, 0x01; fourteen codes of 4 bits, two of 5.
AC_SYMBOLS = [n << 4 for n in range(15)] + [0x01]
AC_COUNTS = [0, 0, 0, 14, 2] + [0] * 11


def canonical_codes(counts, symbols):
    """Each symbol's Huffman code and length, as a table of these counts assigns them."""
    codes, code, at = {}, 0, 0
    for length, count in enumerate(counts, 1):
        for _ in range(count):
            codes[symbols[at]] = (code, length)
            code += 1
            at += 1
        code <<= 1
    return codes


AC_CODES = canonical_codes(AC_COUNTS, AC_SYMBOLS)
MARKED_EVERY = 64  # blocks; one nonzero last coefficient each


def put_eob_run(writer: BitWriter, run: int):
    bits = run.bit_length() - 1
    writer.put(*AC_CODES[bits << 4])
    writer.put(run - (1 << bits), bits)


def eob_runs(blocks: int) -> bytes:
    """One scan's data: end-of-band runs over BLOCKS blocks."""
    writer = BitWriter()
    while blocks:
        run = min(blocks, LONGEST_RUN)
        put_eob_run(writer, run)
        blocks -= run
    return writer.finish()


def marked_blocks(blocks: int) -> bytes:
    """A first scan of one coefficient: 1 in the first block of every MARKED_EVERY, 0 elsewhere."""
    writer = BitWriter()
    for _ in range(blocks // MARKED_EVERY):
        writer.put(*AC_CODES[0x01])
        writer.put(1, 1)
        put_eob_run(writer, MARKED_EVERY - 1)
    return writer.finish()


def scan_header(components, start: int, end: int, high: int, low: int) -> bytes:
    return segment(0xDA, bytes([len(components)]) + b"".join(bytes([c, 0x00]) for c in components) +
                   bytes([start, end, (high << 4) | low]))


def eob_run_jpeg(path: Path):
    blocks = (FRAME // 8) ** 2  # per component, each sampled 1 x 1
    parts = [b"\xFF\xD8",
             segment(0xDB, bytes([0]) + bytes([16] * 64)),
             segment(0xC2, struct.pack(">BHHB", 8, FRAME, FRAME, COMPONENTS) +
                     b"".join(bytes([c, 0x11, 0]) for c in range(1, COMPONENTS + 1))),
             # DC: one code, "0", for a difference of category 0.
             segment(0xC4, bytes([0x00]) + bytes([1] + [0] * 15) + bytes([0])),
             segment(0xC4, bytes([0x10]) + bytes(AC_COUNTS) + bytes(AC_SYMBOLS))]
    # Every DC difference zero: one 0 bit per block, interleaved.
    parts += [scan_header(range(1, COMPONENTS + 1), 0, 0, 0, 0), bytes(COMPONENTS * blocks // 8)]
    marked = marked_blocks(blocks)
    parts += [part for component in range(1, COMPONENTS + 1)
              for part in (scan_header([component], 63, 63, 0, 0), marked)]
    runs = eob_runs(blocks)
    bands = range(1, BANDS + 1)
    for component in range(1, COMPONENTS + 1):
        for band in bands:
            parts += [scan_header([component], band, band, 0, FIRST_AL), runs]
    for high in range(FIRST_AL, 0, -1):
        for component in range(1, COMPONENTS + 1):
            for band in bands:
                parts += [scan_header([component], band, band, high, high - 1), runs]
    path.write_bytes(b"".join(parts) + b"\xFF\xD9")
    return {"refining_scans": COMPONENTS * BANDS * FIRST_AL}


def fill_tail(path: Path, photo: Path, length: int, fill: int):
    """8 KB of PHOTO, then FILL up to LENGTH bytes."""
    with open(path, "wb") as f:
        f.write(photo.read_bytes()[:8192])
        if fill == 0:
            f.truncate(length)
            return
        chunk = bytes([fill]) * (1 << 20)
        left = length - 8192
        while left:
            left -= f.write(chunk[:min(left, len(chunk))])
