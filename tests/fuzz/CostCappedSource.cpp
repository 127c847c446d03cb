/*
 * Serves reads from memory and charges each call against a budget fixed at construction from the
 * input's size. Seeking is free. Read copies, advances the position and only then checks both
 * totals, so exactly reaching a cap still passes.
 */
#include "CostCappedSource.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrune::fuzz {

namespace {

constexpr int64_t kFewReads = 32;
constexpr int64_t kBytesPerRead = 16;
constexpr int64_t kTimesOver = 4;
constexpr int64_t kTail = 64 * 1024;

}  // namespace

// For 1600 bytes this gives 32 + 100 = 132 reads and 65536 + 6400 = 71936 bytes.
ReadCap ReadCapFor(int64_t size) { return {kFewReads + size / kBytesPerRead, kTail + kTimesOver * size}; }

CostCappedSource::CostCappedSource(std::string_view bytes)
    : bytes_(bytes), cap_(ReadCapFor(static_cast<int64_t>(bytes.size()))) {}

int64_t CostCappedSource::Size() const { return static_cast<int64_t>(bytes_.size()); }

void CostCappedSource::Seek(int64_t offset) {
    if (offset >= 0) position_ = offset;
}

size_t CostCappedSource::Read(void* buffer, size_t count) {
    // A seek may land past the end; clamping to zero then delivers nothing and leaves the position
    // where it is.
    const int64_t left = std::max<int64_t>(0, Size() - position_);
    const size_t delivered = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(count)));
    if (delivered > 0) std::memcpy(buffer, bytes_.data() + position_, delivered);
    position_ += static_cast<int64_t>(delivered);
    // Empty reads count too, so a loop stuck at the end still runs into the cap on calls.
    ++reads_;
    bytesRead_ += static_cast<int64_t>(delivered);
    if (reads_ > cap_.reads || bytesRead_ > cap_.bytes) {
        std::fprintf(stderr,
                     "kestrune fuzz: a file of %lld bytes cost %lld reads and %lld bytes; its cap is %lld reads, %lld bytes\n",
                     static_cast<long long>(Size()), static_cast<long long>(reads_), static_cast<long long>(bytesRead_),
                     static_cast<long long>(cap_.reads), static_cast<long long>(cap_.bytes));
        std::abort();
    }
    return delivered;
}

}  // namespace kestrune::fuzz
