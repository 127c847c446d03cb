/*
 * Turns reads at the window's own position into reads of the source, with offset and size cut at
 * construction to what the source has.
 */
#include "check/thorough/ByteWindow.h"

#include <algorithm>

namespace kestrune {

ByteWindow::ByteWindow(ByteSource& source, int64_t offset, int64_t size)
    : source_(source),
      offset_(std::clamp<int64_t>(offset, 0, source.Size())),
      size_(std::clamp<int64_t>(size, 0, source.Size() - offset_)) {}

void ByteWindow::Seek(int64_t offset) {
    // A negative offset leaves the position alone; one past the end stops at the end, where Read
    // gives 0.
    if (offset >= 0) position_ = std::min(offset, size_);
}

size_t ByteWindow::Read(void* buffer, size_t count) {
    const auto wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size_ - position_));
    if (wanted == 0) return 0;
    // The source may have been read elsewhere since: each read says where.
    source_.Seek(offset_ + position_);
    const size_t got = source_.Read(buffer, wanted);
    // Moves on by what came, so a short read can be continued.
    position_ += static_cast<int64_t>(got);
    return got;
}

}  // namespace kestrune
