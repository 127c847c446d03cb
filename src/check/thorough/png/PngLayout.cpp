/*
 * Turns the raw header bytes into the row counts and row sizes that the inflated data must match.
 * The fields are checked first, and one that breaks the rules yields no layout. Then each pass's
 * grid is laid over the picture, and passes that catch a pixel are appended in order.
 */
#include "check/thorough/png/PngLayout.h"

#include "check/thorough/Saturating.h"

namespace kestrune {

namespace {

// Samples per pixel of a colour type whose bit depth is allowed; 0 otherwise.
int ChannelsOf(int colourType, int bitDepth) {
    const bool eightOrSixteen = bitDepth == 8 || bitDepth == 16;
    switch (colourType) {
        case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || eightOrSixteen ? 1 : 0;
        case 2: return eightOrSixteen ? 3 : 0;
        case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ? 1 : 0;
        case 4: return eightOrSixteen ? 2 : 0;
        case 6: return eightOrSixteen ? 4 : 0;
        default: return 0;
    }
}

// Where each Adam7 pass starts and how far apart its pixels lie.
struct Adam7Pass {
    uint32_t x, y, dx, dy;
};
constexpr Adam7Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Rounds up, in 64 bits so that adding the step cannot wrap: size 10, start 4, step 8 gives (6 +
// 7) / 8 = 1, the pixel at 4.
uint64_t PixelsOnGrid(uint32_t size, uint32_t start, uint32_t step) {
    return size > start ? (uint64_t{size} - start + step - 1) / step : 0;
}

}  // namespace

std::optional<PngLayout> PngLayoutOf(const uint8_t* header) {
    constexpr uint32_t kLargestSize = 0x7FFFFFFF;
    const uint32_t width = PngNumber(header);
    const uint32_t height = PngNumber(header + 4);
    const int bitDepth = header[8];
    const int colourType = header[9];
    const int compression = header[10];
    const int filter = header[11];
    const int interlace = header[12];
    const int channels = ChannelsOf(colourType, bitDepth);
    if (width == 0 || height == 0 || width > kLargestSize || height > kLargestSize || channels == 0 ||
        compression != 0 || filter != 0 || interlace > 1)
        return std::nullopt;

    const uint64_t bitsPerPixel = static_cast<uint64_t>(channels) * static_cast<uint64_t>(bitDepth);
    PngLayout layout;
    for (const Adam7Pass& grid : kAdam7) {
        // Without interlacing the picture is one pass that takes every pixel.
        const Adam7Pass pass = interlace == 0 ? Adam7Pass{0, 0, 1, 1} : grid;
        const uint64_t columns = PixelsOnGrid(width, pass.x, pass.dx);
        const uint64_t rows = PixelsOnGrid(height, pass.y, pass.dy);
        // A pass without pixels has no rows, not even their filter type bytes.
        if (columns > 0 && rows > 0) {
            // One filter type byte, then the pixels' bits rounded up to bytes: 10 columns of 1 bit
            // take 1 + 17 / 8 = 3.
            const uint64_t rowBytes = 1 + (columns * bitsPerPixel + 7) / 8;
            layout.passes[layout.passCount++] = {rows, rowBytes, columns};
            // The largest sizes allowed, at 64 bits a pixel, come to about 2^65 bytes, more than
            // 64 bits hold.
            layout.totalBytes = SaturatingAdd(layout.totalBytes, SaturatingProduct(rows, rowBytes));
        }
        if (interlace == 0) break;
    }
    return layout;
}

}  // namespace kestrune
