#include "check/jpeg/FillRun.h"

#include "check/jpeg/BytesAt.h"

#include <algorithm>
#include <cstddef>

namespace kestrune {

namespace {

// Strides grow fourfold: fewer probes over a long run than doubling, and the
// halving after them narrows a quarter as fast.
constexpr int64_t kStrideGrowth = 4;
// The halving stops this close to the run's end; one read of the place covers it.
constexpr int64_t kLookAround = 4 * kFillProbe;
// A run read whole is read in blocks as large as the look for an image's end takes.
constexpr int64_t kReadBlock = 64 * 1024;

// The first byte from from on, up to kFillReadFar from it, that is not fill,
// every byte read; size where there is none: past them the probes, which all
// read fill up to the file's end, are taken at their word.
int64_t FirstOtherByte(ByteSource& file, int64_t from, int64_t size, char fill, std::vector<char>& buffer) {
    buffer.resize(kReadBlock);
    const int64_t readEnd = std::min(size, from + kFillReadFar);
    for (int64_t at = from; at < readEnd; at += kReadBlock) {
        const auto length = static_cast<size_t>(std::min(kReadBlock, readEnd - at));
        if (!ReadAt(file, at, buffer.data(), length)) return size;
        const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(length);
        const auto other = std::find_if(buffer.begin(), end, [&](char byte) { return byte != fill; });
        if (other != end) return at + (other - buffer.begin());
    }
    return size;
}

}  // namespace

bool AllFill(ByteSource& file, int64_t offset, char fill, std::vector<char>& buffer) {
    buffer.resize(kFillProbe);
    return ReadAt(file, offset, buffer.data(), buffer.size()) &&
           std::all_of(buffer.begin(), buffer.end(), [&](char byte) { return byte == fill; });
}

int64_t FillRunEnd(ByteSource& file, int64_t from, int64_t size, char fill, RunToEnd toEnd) {
    std::vector<char> buffer;
    const int64_t lastProbe = std::max(from, size - kFillProbe);
    int64_t fillAt = from;  // the run holds this offset
    int64_t otherAt = -1;   // a probe from here on holds other bytes
    for (int64_t stride = kFillProbe; otherAt < 0; stride *= kStrideGrowth) {
        const int64_t at = std::min(from + stride, lastProbe);
        if (!AllFill(file, at, fill, buffer)) otherAt = at;
        else if (at != lastProbe) fillAt = at;
        else return toEnd == RunToEnd::Probed ? size : FirstOtherByte(file, from, size, fill, buffer);
    }
    while (otherAt - fillAt > kLookAround) {
        const int64_t middle = fillAt + (otherAt - fillAt) / 2;
        (AllFill(file, middle, fill, buffer) ? fillAt : otherAt) = middle;
    }
    // The place itself: the first byte that is not fill after the last probe that was.
    const int64_t lookEnd = std::min(size, otherAt + kFillProbe);
    buffer.resize(static_cast<size_t>(lookEnd - fillAt));
    if (!ReadAt(file, fillAt, buffer.data(), buffer.size())) return size;
    const auto other = std::find_if(buffer.begin(), buffer.end(), [&](char byte) { return byte != fill; });
    return fillAt + (other - buffer.begin());
}

}  // namespace kestrune
