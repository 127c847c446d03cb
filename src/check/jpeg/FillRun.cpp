#include "check/jpeg/FillRun.h"

#include "check/jpeg/BytesAt.h"

#include <algorithm>

namespace kestrune {

namespace {

// Strides grow fourfold: fewer probes over a long run than doubling, and the
// halving after them narrows a quarter as fast.
constexpr int64_t kStrideGrowth = 4;
// The halving stops this close to the run's end; one read of the place covers it.
constexpr int64_t kLookAround = 4 * kFillProbe;

}  // namespace

bool AllFill(ByteSource& file, int64_t offset, char fill, std::vector<char>& buffer) {
    buffer.resize(kFillProbe);
    return ReadAt(file, offset, buffer.data(), buffer.size()) &&
           std::all_of(buffer.begin(), buffer.end(), [&](char byte) { return byte == fill; });
}

int64_t FillRunEnd(ByteSource& file, int64_t from, int64_t size, char fill) {
    std::vector<char> buffer;
    const int64_t lastProbe = std::max(from, size - kFillProbe);
    int64_t fillAt = from;  // the run holds this offset
    int64_t otherAt = -1;   // a probe from here on holds other bytes
    for (int64_t stride = kFillProbe; otherAt < 0; stride *= kStrideGrowth) {
        const int64_t at = std::min(from + stride, lastProbe);
        if (!AllFill(file, at, fill, buffer)) otherAt = at;
        else if (at == lastProbe) return size;
        else fillAt = at;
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
