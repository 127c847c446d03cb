#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrune {

// A further image that a photo's MPF segment places in the file.
struct MpfImage {
    uint32_t offset;  // from the MPF segment's TIFF header
    uint32_t size;
};

// The further images of an MPF segment, given from its TIFF header on: the
// entries of its first MP entry tag (B002) whose offset is not zero, among the
// table's last eight, each offset once with the largest size given for it.
// Nothing when the segment's structure cannot be read; no entries when it
// lists none.
std::optional<std::vector<MpfImage>> ReadMpfImages(std::string_view tiff);

}  // namespace kestrune
