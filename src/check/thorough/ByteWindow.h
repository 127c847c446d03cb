#pragma once

#include "platform/ByteSource.h"

#include <cstdint>

namespace kestrune {

// A stretch of another source's bytes, read as a file of its own: an image
// of one format held inside a file of another.
class ByteWindow final : public ByteSource {
public:
    // The bytes from offset on, size of them, as far as the source has them.
    ByteWindow(ByteSource& source, int64_t offset, int64_t size);

    int64_t Size() const override { return size_; }
    void Seek(int64_t offset) override;
    size_t Read(void* buffer, size_t count) override;

private:
    ByteSource& source_;
    int64_t offset_;
    int64_t size_;
    int64_t position_ = 0;
};

}  // namespace kestrune
