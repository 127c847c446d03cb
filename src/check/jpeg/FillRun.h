#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <vector>

namespace kestrune {

// A probe for fill bytes: scan data, segments, text or binary data never hold
// as many zeros or FF bytes in a row.
inline constexpr int64_t kFillProbe = 4 * 1024;

// Whether the probe's bytes at offset are all fill; an unreadable probe is
// not. buffer is the caller's, kept for the next probe.
bool AllFill(ByteSource& file, int64_t offset, char fill, std::vector<char>& buffer);

// How far a run that the probes find reaching the file's end is read, where
// it is read: the first probes lie close together, and data hidden between
// two that read fill lies close to the run's start or not at all.
inline constexpr int64_t kFillReadFar = 4 * 1024 * 1024;

// How a run that the probes find reaching the file's end is taken. A probe
// sees only where it lands: data may lie between two that read fill.
enum class RunToEnd {
    Probed,  // as the probes find it
    Read,    // as they find it once its first kFillReadFar bytes are read and all fill
};

// Where a run of fill bytes that begins at from ends: the offset of the first
// byte after it that is not fill, or size when the run reaches the file's
// end. Measured by probes, never walked: probes at strides that grow from
// from until one holds other bytes, a halving between the last two, then one
// look at the place found, so that a run of gigabytes costs a few dozen reads
// of a few KB. Only a run that the probes find reaching the end is read, where
// toEnd asks for it, in blocks of 64 KB and no further than kFillReadFar, so
// that no run costs more than a few megabytes however far it reaches.
int64_t FillRunEnd(ByteSource& file, int64_t from, int64_t size, char fill, RunToEnd toEnd);

}  // namespace kestrune
