#pragma once

#include "platform/ByteSource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace kestrune::test {

// Bytes in memory read as a file, counting the reads made of them and the
// bytes those reads delivered.
class CountingBytes final : public ByteSource {
public:
    explicit CountingBytes(std::string bytes) : bytes_(std::move(bytes)) {}

    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    void Seek(int64_t offset) override {
        if (offset >= 0) position_ = static_cast<size_t>(std::min<int64_t>(offset, Size()));
    }
    size_t Read(void* buffer, size_t count) override {
        ++reads;
        const size_t delivered = std::min(count, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, delivered);
        position_ += delivered;
        bytesRead += static_cast<int64_t>(delivered);
        return delivered;
    }

    int reads = 0;
    int64_t bytesRead = 0;

private:
    std::string bytes_;
    size_t position_ = 0;
};

}  // namespace kestrune::test
