#include "check/jpeg/MpfIndex.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestrune {
namespace {

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2) bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
    return bytes;
}

// Segments the fuzzer found, kept as they were found (tests/fuzz/findings):
// each names more images than the segment can place, through several MP entry
// tags that share their tables.
struct MpfCase {
    const char* name;
    const char* hex;
    size_t images;  // those of the first tag's table
};

const MpfCase kFindings[] = {
    {"two entry tags, one table",
     "49492a0008000000030002b0070040000000320000000400000200000002b049492a02b007004000000032000000040000020000000000"
     "030002b007002000000032000004dd0000003031303001b00400010000000200000031303001b0040001000000000000000400000200"
     "000002b0000000020000000000ab0000",
     4},
    {"two entry tags, overlapping tables",
     "49492a0008000000030002b0070040000000320000000500000200000002b049492a02b007006000000032000000044000000200000002"
     "b049492a0008000000030002b00700200000003200000001b0040001000000a100000002b00700200000000000a100000002b007002000"
     "0000280000000300001fff02e0250002003031303001b0040001000e00005a00000000004949002a0008",
     4},
};

TEST(ReadMpfImages, ReadsOneEntryTagAndEachImageOnce) {
    for (const MpfCase& c : kFindings) {
        SCOPED_TRACE(c.name);
        const std::string segment = FromHex(c.hex);
        const std::optional<std::vector<MpfImage>> images = ReadMpfImages(segment);
        ASSERT_TRUE(images.has_value());
        EXPECT_EQ(images->size(), c.images);
        std::set<uint32_t> offsets;
        for (const MpfImage& image : *images) EXPECT_TRUE(offsets.insert(image.offset).second) << image.offset;
    }
}

}  // namespace
}  // namespace kestrune
