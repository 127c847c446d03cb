/*
 * Builds image files as byte strings, from the smallest parts up: integers in the byte order of
 * the format, then segments, chunks or frames, then whole files. GreyPng shows the path for PNG,
 * where rows are compressed, wrapped in chunks and put behind the signature. Sizes and fields are
 * mostly written as given, without range checks, so callers can also make files that contradict
 * themselves.
 */
#include "SmallImages.h"

#include <zlib.h>

#include <stdexcept>

namespace kestrune::test {

namespace {

std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string LittleEndian(uint32_t value, int width) {
    std::string bytes;
    // Lowest byte first; bytes above width are dropped, so 0x0102 at width 2 gives 02 01.
    for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

}  // namespace

std::string JpegSegment(uint8_t marker, std::string_view payload) {
    // The length counts its own two bytes but not the marker: 3 payload bytes give 00 05. Above
    // 65533 payload bytes it no longer fits.
    const size_t length = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           std::string(payload);
}

std::string PngChunk(std::string_view type, std::string_view data) {
    const std::string typed = std::string(type) + std::string(data);
    // The CRC covers type and data, not the length field before them.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return BigEndian(static_cast<uint32_t>(data.size())) + typed + BigEndian(static_cast<uint32_t>(crc));
}

std::string PngHeaderChunk(uint32_t width, uint32_t height, int bitDepth, int colourType, int interlace) {
    return PngChunk("IHDR", BigEndian(width) + BigEndian(height) + static_cast<char>(bitDepth) +
                                static_cast<char>(colourType) + std::string(2, '\0') + static_cast<char>(interlace));
}

std::string PngFile(std::string_view chunks) { return "\x89PNG\r\n\x1A\n" + std::string(chunks); }

std::string Zlib(std::string_view raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    // compress2 has lowered size from the upper bound to the bytes really written.
    compressed.resize(size);
    return compressed;
}

std::string GreyRows(uint32_t width, uint32_t height) {
    std::string rows;
    for (uint32_t y = 0; y < height; ++y) {
        rows += static_cast<char>(y % 5);
        // These bytes are stored as already filtered, so the decoded greys depend on the row's
        // filter type. Values wrap at 256.
        for (uint32_t x = 0; x < width; ++x) rows += static_cast<char>(x * 7 + y * 3);
    }
    return rows;
}

std::string GreyPng(uint32_t width, uint32_t height) {
    return PngFile(PngHeaderChunk(width, height, 8, 0) + PngChunk("IDAT", Zlib(GreyRows(width, height))) +
                   PngChunk("IEND", ""));
}

std::string GifScreen(uint16_t width, uint16_t height) {
    return "GIF89a" + LittleEndian(width, 2) + LittleEndian(height, 2) + std::string(3, '\0');
}

std::string GifFrame(uint16_t width, uint16_t height, int minCodeSize, std::string_view lzw) {
    std::string frame(1, '\x2C');
    frame += LittleEndian(0, 4) + LittleEndian(width, 2) + LittleEndian(height, 2) + '\0';
    // The sub-block's size is a single byte, so lzw can hold at most 255 bytes; the closing zero
    // ends the frame's data.
    return frame + static_cast<char>(minCodeSize) + static_cast<char>(lzw.size()) + std::string(lzw) + '\0';
}

// Codes fill each byte from its low bits: 0x44 gives 4 (clear), then 0, and its top two bits with
// the low bit of 0x01 give 5 (end). This fits a minCodeSize of 2.
std::string OnePixelLzw() { return "\x44\x01"; }

std::string BmpFile(int32_t width, int32_t height, int bitsPerPixel, uint32_t compression, std::string_view pixels,
                    uint32_t headerBytes, std::string_view palette, uint32_t colours) {
    std::string header = LittleEndian(headerBytes, 4);
    if (headerBytes == 12) {
        // The core header has 16-bit sizes and no place for compression or colours, which are
        // ignored here.
        header += LittleEndian(static_cast<uint32_t>(width), 2) + LittleEndian(static_cast<uint32_t>(height), 2) +
                  LittleEndian(1, 2) + LittleEndian(static_cast<uint32_t>(bitsPerPixel), 2);
    } else {
        header += LittleEndian(static_cast<uint32_t>(width), 4) + LittleEndian(static_cast<uint32_t>(height), 4) +
                  LittleEndian(1, 2) + LittleEndian(static_cast<uint32_t>(bitsPerPixel), 2) +
                  LittleEndian(compression, 4);
        // An OS/2 header may end after the depth; a longer one holds zeros where nothing is given.
        header.resize(headerBytes, '\0');
        // The colour count sits at bytes 32 to 35, so shorter headers leave it out.
        if (headerBytes >= 36) header.replace(32, 4, LittleEndian(colours, 4));
    }
    header += palette;
    // The palette is already in header, so 40 header bytes and no palette give 14 + 40 = 54.
    const uint32_t offset = 14 + static_cast<uint32_t>(header.size());
    return "BM" + LittleEndian(offset + static_cast<uint32_t>(pixels.size()), 4) + LittleEndian(0, 4) +
           LittleEndian(offset, 4) + header + std::string(pixels);
}

}  // namespace kestrune::test
