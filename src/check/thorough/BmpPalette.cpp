/*
 * Checks packed pixels against a table of all 256 byte values, built once per palette, so a byte
 * whose pixels all count costs one lookup. Only a row's last, partly used byte is taken apart
 * pixel by pixel.
 */
#include "check/thorough/BmpPalette.h"

#include <algorithm>

namespace kestrune {

BmpPalette::BmpPalette(int bitsPerPixel, uint32_t colours)
    : bitsPerPixel_(bitsPerPixel),
      pixelsPerByte_(8 / bitsPerPixel),
      colours_(colours),
      limits_(colours < (uint32_t{1} << bitsPerPixel)) {
    for (int byte = 0; byte < 256; ++byte) byteOutside_[byte] = ByteOutside(static_cast<uint8_t>(byte), pixelsPerByte_);
}

bool BmpPalette::ByteOutside(uint8_t byte, int pixels) const {
    // At 4 bits the byte 0x3A gives 3 by a shift of 4, then 10 by a shift of 0.
    const uint32_t mask = (uint32_t{1} << bitsPerPixel_) - 1;
    for (int pixel = 0; pixel < pixels; ++pixel)
        if (Outside(byte >> (8 - bitsPerPixel_ * (pixel + 1)) & mask)) return true;
    return false;
}

bool BmpPalette::RowsOutside(const uint8_t* bytes, size_t count, uint64_t inRow, uint64_t rowBytes,
                             uint32_t width) const {
    const uint64_t wholeBytes = width / static_cast<uint64_t>(pixelsPerByte_);
    // A width of 5 at 4 bits gives 2 whole bytes and 1 last pixel; byte 3 of the four-byte row is
    // padding.
    const int lastPixels = static_cast<int>(width % static_cast<uint64_t>(pixelsPerByte_));
    while (count > 0) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(count, rowBytes - inRow));
        const uint64_t wholeEnd = std::min<uint64_t>(inRow + piece, wholeBytes);
        for (uint64_t at = inRow; at < wholeEnd; ++at)
            if (byteOutside_[bytes[at - inRow]]) return true;
        // A piece may begin in the padding, past wholeBytes: the comparison with inRow then keeps
        // the index from wrapping below 0.
        if (lastPixels > 0 && inRow <= wholeBytes && wholeBytes < inRow + piece &&
            ByteOutside(bytes[wholeBytes - inRow], lastPixels))
            return true;
        bytes += piece;
        count -= piece;
        inRow = 0;
    }
    return false;
}

}  // namespace kestrune
