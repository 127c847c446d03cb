#pragma once

#include "check/thorough/ForwardReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrune {

// A storage fault that lost a sector leaves a run of zero bytes, which
// compressed image data almost never holds: this many in a row tell a lost
// sector from other damage.
inline constexpr size_t kZeroRunBytes = 32;

// Finds the first run of kZeroRunBytes zero bytes in bytes given piece by
// piece, a word at a time, so that looking costs little beside decoding.
class ZeroRunFinder {
public:
    // Looks through the next count bytes; returns where the first run starts,
    // counted from the first byte given, once that run is complete.
    std::optional<uint64_t> Look(const uint8_t* bytes, size_t count);

private:
    std::optional<uint64_t> found_;
    uint64_t looked_ = 0;  // bytes given so far
    uint64_t run_ = 0;     // zero bytes at the end of them
};

// True when the next kZeroRunBytes bytes of the file are all zero.
bool ZerosAhead(ForwardReader& file);

}  // namespace kestrune
