#include "check/jpeg/FindJpegMarker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kestrune {
namespace {

// The marker a byte-by-byte look finds.
const char* Reference(const char* begin, const char* last) {
    for (const char* at = begin; at < last; ++at) {
        const auto next = static_cast<uint8_t>(at[1]);
        if (static_cast<uint8_t>(*at) == 0xFF && next != 0x00 && (next < 0xD0 || next > 0xD7)) return at;
    }
    return last;
}

// Scan data with stuffed bytes and restart markers everywhere, and one real
// marker (or none) at every position around the 64-byte blocks.
TEST(FindJpegMarker, FindsTheFirstMarkerThatIsNoStuffedByteOrRestart) {
    std::string data(300, '\0');
    uint32_t state = 12345;
    for (char& byte : data) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 24);
    }
    for (size_t at = 0; at + 1 < data.size(); ++at) {
        if (at % 7 == 0) data[at] = '\xFF';
        if (static_cast<uint8_t>(data[at]) == 0xFF) data[at + 1] = (at % 3 == 0) ? '\xD3' : '\0';
    }
    for (size_t marker = 0; marker <= data.size(); ++marker) {
        std::string bytes = data;
        if (marker + 1 < bytes.size()) {
            bytes[marker] = '\xFF';
            bytes[marker + 1] = '\xD9';
        }
        for (size_t start : {0, 1, 63}) {
            const char* begin = bytes.data() + start;
            const char* last = bytes.data() + bytes.size() - 1;
            SCOPED_TRACE("marker at " + std::to_string(marker) + " from " + std::to_string(start));
            EXPECT_EQ(FindJpegMarker(begin, last), Reference(begin, last));
        }
    }
}

}  // namespace
}  // namespace kestrune
