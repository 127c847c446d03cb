/*
 * Finds a Samsung trailer from the file's end backward: the last 8 bytes give the directory's
 * length, the length gives its start, and its entries give the blocks before it. No closing tag
 * means no trailer, while a tag whose directory fails a check yields a trailer marked unreadable,
 * which the caller judges differently.
 */
#include "check/jpeg/SamsungTrailer.h"

#include "check/jpeg/BytesAt.h"

#include <string>
#include <string_view>

namespace kestrune {

namespace {

constexpr size_t kEndSize = 8;        // the directory's length and "SEFT"
constexpr size_t kHeadSize = 12;      // "SEFH", version, count
constexpr size_t kEntrySize = 12;     // 0, type, distance back to the block, block size
constexpr uint32_t kMostEntries = 4096;

// Least significant byte first: 24 00 00 00 in hex reads as 36.
uint32_t U32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Reads the directory and its blocks; false when they make no sense.
bool ReadDirectory(ByteSource& file, int64_t size, uint32_t length, SamsungTrailer& trailer) {
    // With size 1000 and length 36 the directory starts at 956 and has room for two entries.
    trailer.directory = size - static_cast<int64_t>(kEndSize) - length;
    if (length < kHeadSize || length > kHeadSize + kMostEntries * kEntrySize || trailer.directory < 0) return false;
    const std::string directory = BytesAt(file, trailer.directory, length);
    if (directory.empty() || directory.substr(0, 4) != "SEFH") return false;
    const uint32_t count = U32(directory, 8);
    if (count > (length - kHeadSize) / kEntrySize) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = kHeadSize + size_t{i} * kEntrySize;
        // Distances count back from the directory's start: at 956, distance 500 and size 300 give
        // 456 to 756.
        const int64_t start = trailer.directory - U32(directory, entry + 4);
        const int64_t end = start + U32(directory, entry + 8);
        // Blocks accepted before a bad entry stay in the trailer.
        if (start < 0 || end > trailer.directory) return false;
        trailer.blocks.push_back({start, end});
    }
    return true;
}

}  // namespace

std::optional<SamsungTrailer> ReadSamsungTrailer(ByteSource& file, int64_t size) {
    const std::string end = BytesAt(file, size - static_cast<int64_t>(kEndSize), kEndSize);
    if (end.empty() || end.substr(4) != "SEFT") return std::nullopt;
    SamsungTrailer trailer;
    trailer.readable = ReadDirectory(file, size, U32(end, 0), trailer);
    return trailer;
}

}  // namespace kestrune
