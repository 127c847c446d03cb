#pragma once

#include <array>
#include <cstdint>

namespace kestrune {

// An XXH3-128 checksum in the order of its bytes that xxh128sum prints.
struct Checksum {
    std::array<uint8_t, 16> bytes{};
    bool operator==(const Checksum&) const = default;
};

// The checksums the catalog keeps of a file: of its whole content, and of
// its image data alone, which a tagging tool leaves as it is.
struct ContentSums {
    Checksum content;
    Checksum image;
    bool operator==(const ContentSums&) const = default;
};

// What the system says of a file before it is read.
struct FileState {
    uint64_t size = 0;
    uint64_t modified = 0;  // the last write, in 100 ns ticks since 1601 (UTC)
    bool operator==(const FileState&) const = default;
};

// What the catalog keeps of a file that the thorough check judged whole.
struct CatalogRecord {
    FileState state;
    ContentSums sums;
    // In 100 ns ticks since 1601 (UTC): when it was judged whole, and when it
    // was last found whole, judged so or read as recorded.
    uint64_t wholeSince = 0;
    uint64_t seenWhole = 0;
    int checkVersion = 0;  // of the thorough check that judged it
    bool operator==(const CatalogRecord&) const = default;
};

}  // namespace kestrune
