#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrune {

// The colours of a palette image of up to 8 bits per pixel, a BMP's or a
// PNG's, against which its pixels are checked: a pixel that names a colour
// past the palette has no colour. Pixels are packed from a byte's high bits
// down, as both formats pack them.
class PaletteIndices {
public:
    // No palette to check against, as for pixels that are colours themselves.
    PaletteIndices() = default;
    PaletteIndices(int bitsPerPixel, uint32_t colours);

    // Whether some value the depth can name lies past the palette: only then
    // do the pixels need a look.
    bool Limits() const { return limits_; }
    bool Outside(uint32_t value) const { return value >= colours_; }
    // Whether one of the first pixels of a byte lies past the palette.
    bool ByteOutside(uint8_t byte, int pixels) const;
    int PixelsPerByte() const { return pixelsPerByte_; }
    // Where, among bytes of uncompressed rows that begin at inRow bytes into
    // a row of rowBytes, the first byte with a pixel past the palette lies;
    // nothing when there is none. The bytes after a row's width pixels are
    // padding.
    std::optional<size_t> RowsOutside(const uint8_t* bytes, size_t count, uint64_t inRow, uint64_t rowBytes,
                                      uint32_t width) const;

private:
    int bitsPerPixel_ = 8;
    int pixelsPerByte_ = 1;
    uint32_t colours_ = 256;
    bool limits_ = false;
    std::array<bool, 256> byteOutside_{};  // for a byte all of whose pixels belong to the picture
};

}  // namespace kestrune
