#pragma once

#include "platform/ByteSource.h"

#include <atomic>
#include <cstdint>

namespace kestrune {

// The bytes of another source until stop is set; from then on it delivers
// nothing, as a file that ends there would. A check working on another thread
// reads through this, so that a run which ends stops it at its next read
// instead of waiting for it to get through a large file.
class StoppableSource final : public ByteSource {
public:
    StoppableSource(ByteSource& source, const std::atomic<bool>& stop) : source_(source), stop_(stop) {}

    int64_t Size() const override { return source_.Size(); }
    void Seek(int64_t offset) override { source_.Seek(offset); }
    size_t Read(void* buffer, size_t count) override {
        if (stop_.load(std::memory_order_relaxed)) return 0;
        return source_.Read(buffer, count);
    }

private:
    ByteSource& source_;
    const std::atomic<bool>& stop_;
};

}  // namespace kestrune
