#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <string>

namespace kestrune {

// A file whose last bytes are read once, up front, and then served from
// memory: the judge of a JPEG looks at its end from several sides (a trailer's
// directory, the image's end marker, a declared part's opening), and a small
// file is held whole, so that it is read once. Reads elsewhere go to the file.
class HeldTail final : public ByteSource {
public:
    static constexpr int64_t kSize = 16 * 1024;

    HeldTail(ByteSource& file, int64_t size);

    // Reads count bytes from start once more and holds them too: the bytes
    // before a declared part, where the image's end is looked for, and the
    // part's own opening, read together in one.
    void HoldAlso(int64_t start, size_t count);

    // The file offset of the first byte held up front.
    int64_t Held() const { return start_; }

    int64_t Size() const override { return size_; }
    void Seek(int64_t offset) override;
    size_t Read(void* buffer, size_t count) override;

private:
    ByteSource& file_;
    int64_t size_;
    int64_t start_;      // file offset of bytes_[0]; size_ when nothing is held
    std::string bytes_;
    int64_t windowStart_ = 0;  // file offset of window_[0]
    std::string window_;
    int64_t position_ = 0;
    int64_t filePosition_ = -1;  // where the file's own position stands, when known
};

}  // namespace kestrune
