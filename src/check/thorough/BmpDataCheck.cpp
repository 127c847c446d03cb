#include "check/thorough/BmpDataCheck.h"

#include "check/thorough/BmpRleStream.h"
#include "check/thorough/ReadThrough.h"
#include "check/thorough/Saturating.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kestrune {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  // OS/2 and Windows 2: sizes of 16 bits
constexpr uint32_t kHeaderSizes[] = {kCoreHeaderBytes, 40, 52, 56, 108, 124};
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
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
};

bool CompressionFits(uint32_t compression, int bitsPerPixel) {
    switch (compression) {
        case kRgb: return true;
        case kRle8: return bitsPerPixel == 8;
        case kRle4: return bitsPerPixel == 4;
        case kBitFields:
        case kAlphaBitFields: return bitsPerPixel == 16 || bitsPerPixel == 32;
        // JPEG and PNG inside a BMP are for printers; pictures are not shown from them.
        default: return false;
    }
}

// The rows of an uncompressed picture, each padded to four bytes, must all be there.
Verdict CheckPixelRows(ForwardReader& file, const BmpImage& image) {
    const uint64_t rowBytes = (uint64_t{image.width} * static_cast<uint64_t>(image.bitsPerPixel) + 31) / 32 * 4;
    const uint64_t wanted = SaturatingProduct(rowBytes, image.height);
    const uint64_t there = ReadThrough(file, wanted);
    if (there == wanted) return {};
    return DamageAt(Finding::DataEndsEarly, static_cast<uint8_t>(there / rowBytes * 100 / image.height));
}

}  // namespace

Verdict CheckBmpData(ForwardReader& file) {
    if (!file.Fill(kFileHeaderBytes + 4)) return Structure(L"BMP-Kopf unvollständig");
    const uint32_t pixelOffset = LittleEndian(file.Data() + 10, 4);
    const uint32_t headerBytes = LittleEndian(file.Data() + kFileHeaderBytes, 4);
    if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), headerBytes) == std::end(kHeaderSizes))
        return Structure(L"ungültige Kopfgröße");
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
    }
    if (image.width == 0 || image.height == 0 || planes != 1) return Structure(L"ungültiger Kopfeintrag");
    const int depth = image.bitsPerPixel;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return Structure(L"ungültige Farbtiefe");
    if (!CompressionFits(image.compression, depth)) return Structure(L"unbekannte Kompression");
    if (pixelOffset < kFileHeaderBytes + headerBytes) return Structure(L"Bilddaten beginnen im Kopf");

    // The headers, the colour table and masks lie before the pixels; decoders forgive the table much.
    if (ReadThrough(file, pixelOffset) < pixelOffset) return DamageAt(Finding::DataEndsEarly, 0);
    if (image.compression == kRle8 || image.compression == kRle4)
        return CheckBmpRleStream(file, image.width, image.height, depth);
    return CheckPixelRows(file, image);
}

}  // namespace kestrune
