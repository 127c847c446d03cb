#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <optional>

namespace kestrune {

// Looks backward from limit for the end marker of an image whose scan data
// begins at scanData, and gives the offset just past the one nearest to
// limit; nothing when the image does not end before limit, as far as a
// bounded look can tell.
//
// What lies between an image's end and limit (a cluster's slack of stale
// bytes, a maker's block) is seldom long, so the look reaches 1 MB back at
// most, in blocks that grow backward, and never reads the scan data before the
// end it finds. A cut image's scan data runs on to limit, or to a run of zeros
// or FF bytes that a file written into a pre-sized space ends with: every FF in
// it is followed by 00 or a restart marker, which slack's text, binary data
// and other FF pairs are not. Where such data reaches 256 KB back from limit
// without an end, the image has none there. A run of fill bytes longer than a
// cluster's padding is passed over by probes forward from the scan data, so
// that its length does not count.
// How far back from its limit ImageEndBefore reads at first, unless told.
inline constexpr int64_t kImageEndFirstBlock = 16 * 1024;

// firstBlock: how far back it reads at first, such as the bytes a caller
// holds before limit; the blocks after it grow from there.
std::optional<int64_t> ImageEndBefore(ByteSource& file, int64_t scanData, int64_t limit,
                                      int64_t firstBlock = kImageEndFirstBlock);

}  // namespace kestrune
