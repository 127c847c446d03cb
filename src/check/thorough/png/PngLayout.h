#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kestrune {

// A PNG's numbers are four bytes, most significant first.
inline uint32_t PngNumber(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The rows of one interlace pass: how many, and how many bytes each takes
// after inflating, its filter type byte included.
struct PngPass {
    uint64_t rows = 0;
    uint64_t rowBytes = 0;
    uint64_t columns = 0;  // pixels in a row
};

// What the header declares the image data to be once inflated: the rows of
// each pass in order (one pass without interlacing, seven with Adam7).
struct PngLayout {
    std::array<PngPass, 7> passes{};
    int passCount = 0;
    // The bytes of all rows; saturates where a declared size exceeds what any
    // file could inflate to.
    uint64_t totalBytes = 0;
};

// The layout the 13 bytes of a header chunk declare, or nothing where a field
// is against the rules: a zero or too large size, a bit depth the colour
// type does not allow, an unknown compression, filter or interlace method.
std::optional<PngLayout> PngLayoutOf(const uint8_t* header);

}  // namespace kestrune
