/*
 * Answers reads from two pieces held in memory, the file's tail and a window set by HoldAlso, and
 * goes to the file for the rest. Seek moves only position_; filePosition_ remembers where the file
 * itself stands, or -1 when that is unknown.
 */
#include "check/jpeg/HeldTail.h"

#include "check/jpeg/BytesAt.h"

#include <algorithm>
#include <cstring>

namespace kestrune {

HeldTail::HeldTail(ByteSource& file, int64_t size)
    : file_(file), size_(std::max<int64_t>(size, 0)), start_(std::max<int64_t>(0, size_ - kSize)) {
    bytes_ = BytesAt(file_, start_, static_cast<size_t>(size_ - start_));
    // A tail that cannot be read is not held: the reads then meet the failure themselves.
    if (bytes_.empty()) start_ = size_;
}

void HeldTail::HoldAlso(int64_t start, size_t count) {
    window_ = BytesAt(file_, start, count);
    windowStart_ = start;
    // Loading the window moved the file, so the next read from it must seek again.
    filePosition_ = -1;
}

void HeldTail::Seek(int64_t offset) {
    if (offset >= 0) position_ = offset;
}

size_t HeldTail::Read(void* buffer, size_t count) {
    if (position_ >= start_) {
        const size_t held = static_cast<size_t>(std::max<int64_t>(0, size_ - position_));
        const size_t delivered = std::min(count, held);
        if (delivered > 0) std::memcpy(buffer, bytes_.data() + (position_ - start_), delivered);
        position_ += static_cast<int64_t>(delivered);
        return delivered;
    }
    const int64_t inWindow = position_ - windowStart_;
    if (inWindow >= 0 && inWindow < static_cast<int64_t>(window_.size())) {
        // A read stops at the window's end, so callers must expect fewer bytes than they asked
        // for.
        const size_t delivered = std::min(count, window_.size() - static_cast<size_t>(inWindow));
        std::memcpy(buffer, window_.data() + inWindow, delivered);
        position_ += static_cast<int64_t>(delivered);
        return delivered;
    }
    // Reads that follow on from each other need no seek, as long as nothing else moves the file.
    if (filePosition_ != position_) file_.Seek(position_);
    // Up to the held bytes only: the caller's next read takes the rest from them.
    const size_t got = file_.Read(buffer, static_cast<size_t>(std::min<int64_t>(count, start_ - position_)));
    position_ += static_cast<int64_t>(got);
    filePosition_ = got > 0 ? position_ : -1;
    return got;
}

}  // namespace kestrune
