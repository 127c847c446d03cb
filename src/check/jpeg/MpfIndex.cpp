#include "check/jpeg/MpfIndex.h"

#include <algorithm>

namespace kestrune {

namespace {

constexpr uint16_t kMpEntryTag = 0xB002;
constexpr size_t kEntrySize = 16;
// Cameras and phones store two to four images in one file; of a longer table
// the last entries are looked at, whatever a file claims: they place the
// images furthest back, where a cut lands.
constexpr uint32_t kMostEntries = 8;

// Numbers in the segment's own byte order.
class TiffBytes {
public:
    explicit TiffBytes(std::string_view bytes) : bytes_(bytes), bigEndian_(bytes.substr(0, 2) == "MM") {}

    bool Fits(uint64_t offset, uint64_t count) const { return offset + count <= bytes_.size(); }
    uint32_t Number(size_t offset, size_t width) const {
        uint32_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            const auto byte = static_cast<uint8_t>(bytes_[offset + (bigEndian_ ? i : width - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(Number(offset, 2)); }
    uint32_t U32(size_t offset) const { return Number(offset, 4); }

private:
    std::string_view bytes_;
    bool bigEndian_;
};

// The further images among count entries from table on, each once:
// entries that place an image at one offset are one image, as large as the
// largest of them says.
std::vector<MpfImage> Images(const TiffBytes& bytes, size_t table, size_t count) {
    std::vector<MpfImage> images;
    for (size_t entry = table; entry < table + count * kEntrySize; entry += kEntrySize) {
        const MpfImage image{bytes.U32(entry + 8), bytes.U32(entry + 4)};
        if (image.offset == 0) continue;
        const auto listed = std::find_if(images.begin(), images.end(),
                                         [&](const MpfImage& other) { return other.offset == image.offset; });
        if (listed == images.end()) images.push_back(image);
        else listed->size = std::max(listed->size, image.size);
    }
    return images;
}

}  // namespace

std::optional<std::vector<MpfImage>> ReadMpfImages(std::string_view tiff) {
    const TiffBytes bytes(tiff);
    if (!bytes.Fits(0, 8) || (tiff.substr(0, 2) != "II" && tiff.substr(0, 2) != "MM") || bytes.U16(2) != 42)
        return std::nullopt;
    const uint32_t directory = bytes.U32(4);
    if (!bytes.Fits(directory, 2)) return std::nullopt;
    const uint16_t tags = bytes.U16(directory);
    if (!bytes.Fits(directory + 2, uint64_t{tags} * 12)) return std::nullopt;
    // The first MP entry tag is the one a reader of the format takes.
    for (uint16_t i = 0; i < tags; ++i) {
        const size_t tag = directory + 2 + size_t{i} * 12;
        if (bytes.U16(tag) != kMpEntryTag) continue;
        const uint32_t length = bytes.U32(tag + 4);
        const uint32_t entries = bytes.U32(tag + 8);
        if (length % kEntrySize != 0 || !bytes.Fits(entries, length)) return std::nullopt;
        const size_t count = length / kEntrySize;
        const size_t looked = std::min(count, size_t{kMostEntries});
        return Images(bytes, entries + (count - looked) * kEntrySize, looked);
    }
    return std::vector<MpfImage>{};
}

}  // namespace kestrune
