#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune {

// Bytes read by position: an open file, or bytes held in memory. What reads a
// file's content takes this, so that it runs on any bytes, also without a
// file system.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual int64_t Size() const = 0;
    // Sets the position from the start; a negative offset leaves it as it was.
    virtual void Seek(int64_t offset) = 0;
    // Reads up to count bytes; returns how many were delivered, 0 only at the
    // end. A read that fails raises an error with the system's message.
    virtual size_t Read(void* buffer, size_t count) = 0;
};

}  // namespace kestrune
