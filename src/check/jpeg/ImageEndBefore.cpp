#include "check/jpeg/ImageEndBefore.h"

#include "check/jpeg/BytesAt.h"
#include "check/jpeg/FillRun.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kestrune {

namespace {

// Larger blocks save few reads, and the allocator hands them out as fresh
// pages each time, which costs more than the reads they save.
constexpr int64_t kLargestBlock = 64 * 1024;
// More bytes after an image's end than a cluster's slack holds, even on the
// largest clusters memory cards are formatted with.
constexpr int64_t kFarthestEnd = 1024 * 1024;
// More scan data in a row, up to the limit, than the stale scan data of an
// earlier photo in a cluster's slack: the image itself runs on to there.
constexpr int64_t kLongestScanAfterEnd = 256 * 1024;
// Fill bytes in a row beyond a cluster's padding: the file was made larger than
// what was written into it, and where the writing stopped is probed for.
constexpr int64_t kLongestPadding = 256 * 1024;
constexpr int64_t kFirstStride = 1024 * 1024;

// Where the last end marker in bytes begins; npos when there is none. A plain
// loop: the library's search for two bytes backward compares at every byte.
size_t LastEndMarker(std::string_view bytes) {
    for (size_t at = bytes.size(); at-- > 1;)
        if (static_cast<uint8_t>(bytes[at]) == 0xD9 && static_cast<uint8_t>(bytes[at - 1]) == 0xFF) return at - 1;
    return std::string_view::npos;
}

bool IsRestart(uint8_t byte) { return byte >= 0xD0 && byte <= 0xD7; }

// Whether bytes may be a stretch of a scan's data: every FF in them is
// followed by 00 or a restart marker, and a stretch of a block or more holds
// such pairs, as scan data does every few hundred bytes; text holds none.
bool LooksLikeScanData(std::string_view bytes) {
    bool stuffed = false;
    for (size_t at = bytes.find('\xFF'); at != std::string_view::npos && at + 1 < bytes.size();
         at = bytes.find('\xFF', at + 1)) {
        const auto next = static_cast<uint8_t>(bytes[at + 1]);
        if (next != 0x00 && !IsRestart(next)) return false;
        stuffed = true;
    }
    return stuffed || static_cast<int64_t>(bytes.size()) < kFillProbe;
}

bool IsFill(char byte) { return byte == '\0' || byte == '\xFF'; }

// Somewhere past the last bytes that are not fill before fillFrom, within
// kLongestPadding / 2 of them: probed forward from scanData in strides that
// double, then halved, so that the cost follows the image's size, not the
// fill's.
int64_t NearFillStart(ByteSource& file, int64_t scanData, int64_t fillFrom, char fill) {
    std::vector<char> buffer;
    int64_t before = scanData;  // bytes other than fill were seen here, or the scan data begins here
    int64_t after = fillFrom;
    for (int64_t stride = kFirstStride; before + stride < after; stride *= 2) {
        if (AllFill(file, before + stride, fill, buffer)) {
            after = before + stride;
            break;
        }
        before += stride;
    }
    while (after - before > kLongestPadding / 2) {
        const int64_t middle = before + (after - before) / 2;
        (AllFill(file, middle, fill, buffer) ? after : before) = middle;
    }
    return after;
}

std::optional<int64_t> LookBack(ByteSource& file, int64_t scanData, int64_t limit, int64_t firstBlock, bool mayProbe) {
    const int64_t farthest = std::max(scanData, limit - kFarthestEnd);
    int64_t blockEnd = limit;
    int64_t blockSize = std::max<int64_t>(firstBlock, 1);
    int64_t fillStart = limit;   // the bytes from here up to limit are fill
    bool fillOnly = true;        // all bytes read so far are fill
    bool scanToLimit = true;     // the bytes from the block up to the fill may be scan data
    std::vector<char> buffer;    // one for every block
    while (blockEnd > farthest) {
        const int64_t blockStart = std::max(farthest, blockEnd - blockSize);
        // One byte of the block after it goes along, for a marker across the two.
        const auto length = static_cast<size_t>(std::min(blockEnd + 1, limit) - blockStart);
        if (buffer.size() < length) buffer.resize(length);
        if (!ReadAt(file, blockStart, buffer.data(), length)) return std::nullopt;
        const std::string_view block(buffer.data(), length);
        const size_t marker = LastEndMarker(block);
        if (marker != std::string_view::npos) return blockStart + static_cast<int64_t>(marker) + 2;

        std::string_view data = block.substr(0, static_cast<size_t>(std::min(blockEnd, fillStart) - blockStart));
        if (fillOnly && IsFill(block.back())) {
            const char fill = block.back();
            const size_t other = data.find_last_not_of(fill);
            fillOnly = other == std::string_view::npos;
            data = fillOnly ? std::string_view() : data.substr(0, other + 1);
            fillStart = blockStart + static_cast<int64_t>(data.size());
            if (fillOnly && mayProbe && limit - fillStart >= kLongestPadding)
                return LookBack(file, scanData, NearFillStart(file, scanData, fillStart, fill), kImageEndFirstBlock,
                                false);
        } else {
            fillOnly = false;
        }
        if (scanToLimit && !data.empty()) scanToLimit = LooksLikeScanData(data);
        if (scanToLimit && !fillOnly && fillStart - blockStart >= kLongestScanAfterEnd) return std::nullopt;
        blockEnd = blockStart;
        // A small first block, what a caller held, does not make small ones after it.
        blockSize = std::min(std::max(blockSize * 2, kImageEndFirstBlock), kLargestBlock);
    }
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> ImageEndBefore(ByteSource& file, int64_t scanData, int64_t limit, int64_t firstBlock) {
    return LookBack(file, scanData, limit, firstBlock, true);
}

}  // namespace kestrune
