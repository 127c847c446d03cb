#include "check/jpeg/ImageEndBefore.h"

#include "check/jpeg/BytesAt.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kestrune {

namespace {

// Larger blocks save few reads, and the allocator hands them out as fresh
// pages each time, which costs more than the reads they save.
constexpr int64_t kLargestBlock = 64 * 1024;
// More bytes after an image's end than a cluster's padding of stale scan data
// holds, even on the largest clusters cameras write.
constexpr int64_t kLongestScanDataAfterEnd = 256 * 1024;

// Where the last end marker in bytes begins; npos when there is none. A plain
// loop: the library's search for two bytes backward compares at every byte.
size_t LastEndMarker(std::string_view bytes) {
    for (size_t at = bytes.size(); at-- > 1;)
        if (static_cast<uint8_t>(bytes[at]) == 0xD9 && static_cast<uint8_t>(bytes[at - 1]) == 0xFF) return at - 1;
    return std::string_view::npos;
}

bool IsRestart(uint8_t byte) { return byte >= 0xD0 && byte <= 0xD7; }

// Whether bytes look like the middle of a scan's data: FFs, each followed by
// 00 or a restart marker (or by fill bytes), and by nothing else.
bool LooksLikeScanData(std::string_view bytes) {
    bool stuffed = false;
    for (size_t at = bytes.find('\xFF'); at != std::string_view::npos && at + 1 < bytes.size();
         at = bytes.find('\xFF', at + 1)) {
        const auto next = static_cast<uint8_t>(bytes[at + 1]);
        if (next == 0x00 || IsRestart(next)) stuffed = true;
        else if (next != 0xFF) return false;
    }
    return stuffed;
}

}  // namespace

std::optional<int64_t> ImageEndBefore(ByteSource& file, int64_t scanData, int64_t limit) {
    int64_t blockEnd = limit;
    int64_t blockSize = kImageEndFirstBlock;
    std::vector<char> buffer;  // one for every block
    while (blockEnd > scanData) {
        const int64_t blockStart = std::max(scanData, blockEnd - blockSize);
        // One byte of the block after it goes along, for a marker across the two.
        const auto length = static_cast<size_t>(std::min(blockEnd + 1, limit) - blockStart);
        if (buffer.size() < length) buffer.resize(length);
        if (!ReadAt(file, blockStart, buffer.data(), length)) return std::nullopt;
        const std::string_view block(buffer.data(), length);
        const size_t marker = LastEndMarker(block);
        if (marker != std::string_view::npos) return blockStart + static_cast<int64_t>(marker) + 2;
        if (limit - blockStart >= kLongestScanDataAfterEnd && LooksLikeScanData(block)) return std::nullopt;
        blockEnd = blockStart;
        blockSize = std::min(blockSize * 2, kLargestBlock);
    }
    return std::nullopt;
}

}  // namespace kestrune
