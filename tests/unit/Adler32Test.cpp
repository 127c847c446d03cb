#include "check/thorough/png/Adler32.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace kestrune {
namespace {

// Against zlib's own sums: every length around the steps of 16 bytes and the
// reductions every 5552, at every alignment, from any sum before, and on
// bytes of 255 that make the sums largest.
TEST(Adler32Test, SumsAsZlibDoes) {
    std::mt19937 random(27);
    std::vector<uint8_t> bytes(3 * 5552 + 100);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    const std::vector<uint8_t> full(bytes.size(), 255);
    const std::vector<uint8_t>* const contents[] = {&bytes, &full};
    const size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 100, 5551, 5552, 5553, 5568, 2 * 5552 + 7, 3 * 5552 + 99};
    for (const std::vector<uint8_t>* data : contents) {
        for (const size_t length : lengths) {
            for (const size_t offset : {0, 1, 7}) {
                if (offset + length > data->size()) continue;
                const uint8_t* start = data->data() + offset;
                for (const uint32_t before : {1u, 0xFFF0FFF0u, static_cast<uint32_t>(random()) % 65521 * 65537}) {
                    const uint32_t expected = static_cast<uint32_t>(adler32(before, start, static_cast<uInt>(length)));
                    EXPECT_EQ(Adler32(before, start, length), expected)
                        << "length " << length << " offset " << offset << " before " << before;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestrune
