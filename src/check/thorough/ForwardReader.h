#pragma once

#include "check/thorough/ReadBuffer.h"
#include "platform/ByteSource.h"

#include <cstddef>
#include <cstdint>

namespace kestrune {

// Reads a file once, front to back, in large blocks: the thorough check looks
// at every byte, and a few large reads cost far less than many small ones.
// The caller looks through the bytes held (Data, Available) and moves on by
// Consume; Fill reads the next block when it needs more, into buffer, which
// it may grow.
class ForwardReader {
public:
    static constexpr size_t kBlockBytes = size_t{1} << 20;

    ForwardReader(ByteSource& file, ReadBuffer& buffer);

    int64_t Size() const { return size_; }
    // The file offset of Data()[0].
    int64_t Position() const { return bufferOffset_ + static_cast<int64_t>(next_); }
    const uint8_t* Data() const { return buffer_.Data() + next_; }
    size_t Available() const { return end_ - next_; }
    bool AtEnd() const { return Available() == 0 && Position() >= size_; }

    // Moves past count bytes of those held.
    void Consume(size_t count) { next_ += count; }
    // Makes at least count bytes (at most kBlockBytes) available, reading a
    // whole block where the file has one; false when the file ends first,
    // with what is left of it available.
    bool Fill(size_t count);
    // The next byte, or -1 at the end of the file.
    int Next() {
        if (next_ == end_ && !Fill(1)) return -1;
        return buffer_.Data()[next_++];
    }
    // Moves on by count bytes; what lies past the bytes held is not read.
    void Skip(int64_t count);

private:
    ByteSource& file_;
    int64_t size_;
    ReadBuffer& buffer_;
    int64_t bufferOffset_ = 0;  // file offset of the buffer's first byte
    int64_t filePosition_ = -1;  // where the file's next read begins; -1 when not known
    size_t next_ = 0;
    size_t end_ = 0;
};

}  // namespace kestrune
