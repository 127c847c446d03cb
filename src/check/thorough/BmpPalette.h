#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrune {

// The colours of a BMP of up to 8 bits per pixel, against which its pixels
// are checked: a pixel that names a colour past the palette has no colour.
// Pixels are packed from a byte's high bits down.
class BmpPalette {
public:
    // No palette to check against, as for pixels that are colours themselves.
    BmpPalette() = default;
    BmpPalette(int bitsPerPixel, uint32_t colours);

    // Whether some value the depth can name lies past the palette: only then
    // do the pixels need a look.
    bool Limits() const { return limits_; }
    bool Outside(uint32_t value) const { return value >= colours_; }
    // Whether one of the first pixels of a byte lies past the palette.
    bool ByteOutside(uint8_t byte, int pixels) const;
    int PixelsPerByte() const { return pixelsPerByte_; }
    // Whether a pixel of uncompressed rows, given as bytes that begin at
    // inRow bytes into a row of rowBytes, lies past the palette; the bytes
    // after the row's width pixels are padding.
    bool RowsOutside(const uint8_t* bytes, size_t count, uint64_t inRow, uint64_t rowBytes, uint32_t width) const;

private:
    int bitsPerPixel_ = 8;
    int pixelsPerByte_ = 1;
    uint32_t colours_ = 256;
    bool limits_ = false;
    std::array<bool, 256> byteOutside_{};  // for a byte all of whose pixels belong to the picture
};

}  // namespace kestrune
