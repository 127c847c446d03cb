#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <optional>

namespace kestrune {

// Looks backward from limit for the end marker of an image whose scan data
// begins at scanData, and gives the offset just past the one nearest to
// limit; nothing when the image does not end before limit.
//
// Only what lies between the image's end and limit is read, in blocks that
// grow backward, not the scan data before it: what comes after an image (a
// cluster's padding, a maker's block, stale bytes) is seldom long. The scan
// data of a cut image gives itself away instead: every FF in it is followed
// by 00 or a restart marker, which other bytes almost never are, and no
// trailer holds that much of it; where it runs on for that long up to limit
// without an end, the image has none there.
std::optional<int64_t> ImageEndBefore(ByteSource& file, int64_t scanData, int64_t limit);

// How far back from its limit ImageEndBefore reads at first.
inline constexpr int64_t kImageEndFirstBlock = 16 * 1024;

}  // namespace kestrune
