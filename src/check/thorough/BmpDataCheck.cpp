#include "check/thorough/BmpDataCheck.h"

#include "check/thorough/PaletteIndices.h"
#include "check/thorough/BmpRleStream.h"
#include "check/thorough/ByteWindow.h"
#include "check/thorough/ReadThrough.h"
#include "check/thorough/Saturating.h"
#include "check/thorough/ThoroughCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kestrune {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // OS/2 and Windows 2: sizes of 16 bits
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kHeaderSizes[] = {kCoreHeaderBytes, kInfoHeaderBytes, 52, 56, 108, 124};
// OS/2 2.x headers take any size from 16 to 64 bytes; those not also Windows
// ones, and their own compressions, are shown by decoders and not judged here.
constexpr uint32_t kSmallestOs2Header = 16;
constexpr uint32_t kLargestOs2Header = 64;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kJpeg = 4;
constexpr uint32_t kPng = 5;
constexpr uint32_t kAlphaBitFields = 6;

uint32_t LittleEndian(const uint8_t* bytes, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

Verdict Structure(const wchar_t* what) { return Suspect(Finding::StructureDamaged, what); }

// What the header declares of the pixels.
struct BmpImage {
    uint32_t width = 0;
    uint32_t height = 0;  // rows, top-down or bottom-up
    int bitsPerPixel = 0;
    uint32_t compression = kRgb;
    uint32_t imageBytes = 0;  // the pixel data's size, where the header gives it
    uint32_t colours = 0;     // the colour count the header gives; 0: as many as the depth can name
};

// Variants decoders show that the check does not follow: 2-bit and 64-bit
// pixels, OS/2's Huffman 1D (its compression 3 at one bit) and RLE24 (its
// compression 4 at 24 bits).
bool PassesUnjudged(const BmpImage& image) {
    const int depth = image.bitsPerPixel;
    if (depth == 2 || depth == 64) return true;
    return (image.compression == kBitFields && depth == 1) || (image.compression == kJpeg && depth == 24);
}

bool CompressionFits(uint32_t compression, int bitsPerPixel) {
    switch (compression) {
        case kRgb: return true;
        case kRle8: return bitsPerPixel == 8;
        case kRle4: return bitsPerPixel == 4;
        case kBitFields:
        case kAlphaBitFields: return bitsPerPixel == 16 || bitsPerPixel == 32;
        default: return false;
    }
}

// The bytes of colour masks after a 40-byte header, which later headers hold themselves.
uint32_t MaskBytes(uint32_t headerBytes, uint32_t compression) {
    if (headerBytes != kInfoHeaderBytes) return 0;
    if (compression == kBitFields) return 12;
    if (compression == kAlphaBitFields) return 16;
    return 0;
}

// The rows of an uncompressed picture, each padded to four bytes, must all be
// there, and each pixel must name a colour of the palette.
Verdict CheckPixelRows(ForwardReader& file, const BmpImage& image, const PaletteIndices& palette) {
    const uint64_t rowBytes = (uint64_t{image.width} * static_cast<uint64_t>(image.bitsPerPixel) + 31) / 32 * 4;
    const uint64_t wanted = SaturatingProduct(rowBytes, image.height);
    const auto share = [&](uint64_t there) { return static_cast<uint8_t>(there / rowBytes * 100 / image.height); };
    if (!palette.Limits()) {
        const uint64_t there = ReadThrough(file, wanted);
        if (there == wanted) return {};
        return DamageAt(Finding::DataEndsEarly, share(there));
    }
    uint64_t there = 0;
    while (there < wanted) {
        if (!file.Fill(1)) return DamageAt(Finding::DataEndsEarly, share(there));
        const size_t count = static_cast<size_t>(std::min<uint64_t>(file.Available(), wanted - there));
        if (const std::optional<size_t> outside = palette.RowsOutside(file.Data(), count, there % rowBytes, rowBytes, image.width))
            return DamageAt(Finding::PaletteIndexOutside, share(there + *outside));
        file.Consume(count);
        there += count;
    }
    return {};
}

// An image of another format as the pixel data, judged by that format's own check.
Verdict CheckEmbedded(ByteSource& source, const BmpImage& image, uint32_t pixelOffset, ThoroughWorkspace& workspace) {
    const int64_t size = image.imageBytes != 0 ? int64_t{image.imageBytes} : source.Size() - pixelOffset;
    ByteWindow embedded(source, pixelOffset, size);
    return CheckImageThoroughly(embedded, image.compression == kJpeg ? FileFormat::Jpeg : FileFormat::Png,
                                workspace.Inner());
}

}  // namespace

Verdict CheckBmpData(ForwardReader& file, ByteSource& source, ThoroughWorkspace& workspace) {
    if (!file.Fill(kFileHeaderBytes + 4)) return Structure(L"BMP-Kopf unvollständig");
    const uint32_t pixelOffset = LittleEndian(file.Data() + 10, 4);
    const uint32_t headerBytes = LittleEndian(file.Data() + kFileHeaderBytes, 4);
    const bool windows = std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), headerBytes) != std::end(kHeaderSizes);
    if (!windows) {
        if (headerBytes >= kSmallestOs2Header && headerBytes <= kLargestOs2Header) return {};
        return Structure(L"ungültige Kopfgröße");
    }
    if (!file.Fill(kFileHeaderBytes + headerBytes)) return Structure(L"BMP-Kopf unvollständig");
    const uint8_t* header = file.Data() + kFileHeaderBytes;

    BmpImage image;
    int planes = 0;
    if (headerBytes == kCoreHeaderBytes) {
        image.width = LittleEndian(header + 4, 2);
        image.height = LittleEndian(header + 6, 2);
        planes = static_cast<int>(LittleEndian(header + 8, 2));
        image.bitsPerPixel = static_cast<int>(LittleEndian(header + 10, 2));
    } else {
        const int32_t width = static_cast<int32_t>(LittleEndian(header + 4, 4));
        const int64_t height = static_cast<int32_t>(LittleEndian(header + 8, 4));
        image.width = width > 0 ? static_cast<uint32_t>(width) : 0;
        // A negative height stands for rows stored from the top down.
        image.height = static_cast<uint32_t>(std::min<int64_t>(std::abs(height), std::numeric_limits<uint32_t>::max()));
        planes = static_cast<int>(LittleEndian(header + 12, 2));
        image.bitsPerPixel = static_cast<int>(LittleEndian(header + 14, 2));
        image.compression = LittleEndian(header + 16, 4);
        image.imageBytes = LittleEndian(header + 20, 4);
        image.colours = LittleEndian(header + 32, 4);
    }
    if (image.width == 0 || image.height == 0 || planes != 1) return Structure(L"ungültiger Kopfeintrag");
    if (PassesUnjudged(image)) return {};
    const uint64_t headersEnd = kFileHeaderBytes + headerBytes + MaskBytes(headerBytes, image.compression);
    if (pixelOffset < headersEnd) return Structure(L"Bilddaten beginnen im Kopf");
    if (image.compression == kJpeg || image.compression == kPng) return CheckEmbedded(source, image, pixelOffset, workspace);
    const int depth = image.bitsPerPixel;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return Structure(L"ungültige Farbtiefe");
    if (!CompressionFits(image.compression, depth)) return Structure(L"unbekannte Kompression");

    PaletteIndices palette;
    if (depth <= 8) {
        const uint64_t named = uint64_t{1} << depth;
        if (image.colours > named) return Structure(L"mehr Farben angegeben, als die Farbtiefe zulässt");
        const uint64_t entryBytes = headerBytes == kCoreHeaderBytes ? 3 : 4;
        const uint64_t room = (pixelOffset - headersEnd) / entryBytes;
        // The core header gives no count: its palette is what the room before the pixels holds.
        const uint64_t colours = headerBytes == kCoreHeaderBytes ? std::min(named, room) : image.colours != 0 ? image.colours : named;
        if (colours > room) return Structure(L"Palette reicht in die Bilddaten");
        palette = PaletteIndices(depth, static_cast<uint32_t>(colours));
    }

    // The headers, the colour table and masks lie before the pixels.
    if (ReadThrough(file, pixelOffset) < pixelOffset) return DamageAt(Finding::DataEndsEarly, 0);
    if (image.compression == kRle8 || image.compression == kRle4)
        return CheckBmpRleStream(file, image.width, image.height, palette);
    return CheckPixelRows(file, image, palette);
}

}  // namespace kestrune
