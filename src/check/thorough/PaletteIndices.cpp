/*
 * Tests packed pixels against the number of colours, mostly by table. The constructor works out
 * for each byte value whether a full byte holds a pixel past the palette; RowsOutside looks whole
 * bytes up there and calls ByteOutside only for a row's partly used last byte.
 */
#include "check/thorough/PaletteIndices.h"

#include <algorithm>

namespace kestrune {

PaletteIndices::PaletteIndices(int bitsPerPixel, uint32_t colours)
    : bitsPerPixel_(bitsPerPixel),
      pixelsPerByte_(8 / bitsPerPixel),
      colours_(colours),
      limits_(colours < (uint32_t{1} << bitsPerPixel)) {
    for (int byte = 0; byte < 256; ++byte) byteOutside_[byte] = ByteOutside(static_cast<uint8_t>(byte), pixelsPerByte_);
}

bool PaletteIndices::ByteOutside(uint8_t byte, int pixels) const {
    const uint32_t mask = (uint32_t{1} << bitsPerPixel_) - 1;
    // At 2 bits per pixel, 0x1B holds 0, 1, 2 and 3, from the high bits down; with three colours
    // the last lies outside.
    for (int pixel = 0; pixel < pixels; ++pixel)
        if (Outside(byte >> (8 - bitsPerPixel_ * (pixel + 1)) & mask)) return true;
    return false;
}

std::optional<size_t> PaletteIndices::RowsOutside(const uint8_t* bytes, size_t count, uint64_t inRow,
                                                  uint64_t rowBytes, uint32_t width) const {
    const uint64_t wholeBytes = width / static_cast<uint64_t>(pixelsPerByte_);
    const int lastPixels = static_cast<int>(width % static_cast<uint64_t>(pixelsPerByte_));
    for (size_t done = 0; done < count;) {
        // The bytes from done on stand at inRow and after in their row.
        const uint64_t pieceEnd = std::min<uint64_t>(inRow + (count - done), rowBytes);
        const auto place = [&](uint64_t inRowAt) { return done + static_cast<size_t>(inRowAt - inRow); };
        for (uint64_t at = inRow; at < std::min(pieceEnd, wholeBytes); ++at)
            if (byteOutside_[bytes[place(at)]]) return place(at);
        // A 1-bit row of 10 pixels has one whole byte and two pixels in the next, whose other six
        // bits may hold anything.
        if (lastPixels > 0 && inRow <= wholeBytes && wholeBytes < pieceEnd &&
            ByteOutside(bytes[place(wholeBytes)], lastPixels))
            return place(wholeBytes);
        done = place(pieceEnd);
        inRow = 0;
    }
    return std::nullopt;
}

}  // namespace kestrune
