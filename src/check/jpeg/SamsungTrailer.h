#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

// The trailer that Samsung phones append to their photos: blocks of data
// (a time stamp, a motion photo's video, …) after the image, then a directory
// of them, its length and the text "SEFT" at the file's very end.
struct SamsungTrailer {
    struct Block {
        int64_t start;
        int64_t end;
    };
    bool readable = false;  // false: the file ends "SEFT" but its directory makes no sense
    int64_t directory = 0;  // file offset of the directory, where every block must have ended
    std::vector<Block> blocks;
};

// The trailer of a file of this size; nothing when the file does not end "SEFT".
std::optional<SamsungTrailer> ReadSamsungTrailer(ByteSource& file, int64_t size);

}  // namespace kestrune
