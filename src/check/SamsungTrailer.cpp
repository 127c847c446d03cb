#include "check/SamsungTrailer.h"

#include "check/BytesAt.h"

#include <algorithm>
#include <string_view>

namespace kestrune {

namespace {

constexpr size_t kEndSize = 8;        // the directory's length and "SEFT"
constexpr size_t kHeadSize = 12;      // "SEFH", version, count
constexpr size_t kEntrySize = 12;     // 0, type, distance back to the block, block size
constexpr uint32_t kMostEntries = 4096;
// Read at once from the file's end: room for the directory of a usual
// trailer and its first block's surroundings, so they cost one read.
constexpr int64_t kTailSize = 4096;

// The file's last bytes, read once, and what lies before them on demand.
class Tail {
public:
    Tail(ByteSource& file, int64_t size)
        : file_(file), start_(std::max<int64_t>(0, size - kTailSize)), bytes_(BytesAt(file, start_, size - start_)) {}

    std::string At(int64_t offset, size_t count) const {
        if (offset >= start_ && offset - start_ + static_cast<int64_t>(count) <= static_cast<int64_t>(bytes_.size()))
            return bytes_.substr(static_cast<size_t>(offset - start_), count);
        return BytesAt(file_, offset, count);
    }

private:
    ByteSource& file_;
    int64_t start_;
    std::string bytes_;
};

uint32_t U32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Reads the directory and its blocks; false when they make no sense.
bool ReadDirectory(const Tail& tail, int64_t size, uint32_t length, SamsungTrailer& trailer) {
    trailer.directory = size - static_cast<int64_t>(kEndSize) - length;
    if (length < kHeadSize || length > kHeadSize + kMostEntries * kEntrySize || trailer.directory < 0) return false;
    const std::string directory = tail.At(trailer.directory, length);
    if (directory.empty() || directory.substr(0, 4) != "SEFH") return false;
    const uint32_t count = U32(directory, 8);
    if (count > (length - kHeadSize) / kEntrySize) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = kHeadSize + size_t{i} * kEntrySize;
        const int64_t start = trailer.directory - U32(directory, entry + 4);
        const int64_t end = start + U32(directory, entry + 8);
        if (start < 0 || end > trailer.directory) return false;
        trailer.blocks.push_back({start, end});
    }
    return true;
}

}  // namespace

int64_t SamsungTrailer::FirstBlock() const {
    int64_t first = directory;
    for (const Block& block : blocks) first = std::min(first, block.start);
    return first;
}

std::optional<SamsungTrailer> ReadSamsungTrailer(ByteSource& file, int64_t size) {
    const Tail tail(file, size);
    const std::string end = tail.At(size - static_cast<int64_t>(kEndSize), kEndSize);
    if (end.empty() || end.substr(4) != "SEFT") return std::nullopt;
    SamsungTrailer trailer;
    trailer.readable = ReadDirectory(tail, size, U32(end, 0), trailer);
    if (trailer.readable && !trailer.blocks.empty())
        trailer.imageEndsAtFirstBlock = tail.At(trailer.FirstBlock() - 2, 2) == "\xFF\xD9";
    return trailer;
}

}  // namespace kestrune
