/*
 * Makes room while carrying the wanted bytes over: they slide to the front where the memory
 * suffices, and are copied into a larger block otherwise.
 */
#include "check/thorough/ReadBuffer.h"

#include <algorithm>
#include <cstring>

namespace kestrune {

void ReadBuffer::Keep(size_t at, size_t count, size_t room, size_t most) {
    if (room <= size_) {
        // Source and target may overlap, which memcpy does not allow.
        if (at != 0 && count != 0) std::memmove(bytes_.get(), bytes_.get() + at, count);
        return;
    }
    const size_t size = std::max(room, std::min(size_ * 2, most));
    std::unique_ptr<uint8_t[]> grown = std::make_unique_for_overwrite<uint8_t[]>(size);
    if (count != 0) std::memcpy(grown.get(), bytes_.get() + at, count);
    bytes_ = std::move(grown);
    size_ = size;
}

}  // namespace kestrune
