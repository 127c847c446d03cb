#pragma once

#include "check/jpeg/FillRun.h"
#include "platform/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrune {

// Reads a file front to back through one buffer, for the walk over a JPEG's
// segments before its image. The first read takes as much as the segments of
// a phone's photo fill (an Exif segment with a small thumbnail and the tables
// after it), so that they cost one read; larger first reads made a walk over
// such photos slower under Wine than the read they save. A skip past what is
// held moves the position without reading, and every read after the first
// takes a small chunk only, enough for the next segments' headers: a file
// made of large segments is not read whole for the few bytes of each that the
// walk looks at.
class ChunkedReader {
public:
    static constexpr size_t kFirstChunk = 16 * 1024;
    static constexpr size_t kLaterChunk = 4 * 1024;

    ChunkedReader(ByteSource& file, int64_t size);

    int64_t Size() const { return size_; }
    // The file offset of the next byte.
    int64_t Position() const { return bufferOffset_ + static_cast<int64_t>(next_); }
    // The next byte, or -1 at the end of the file or when reading fails.
    int Next();
    // The next count bytes without moving on; empty when the file ends first.
    std::string_view Peek(size_t count);
    // The next count bytes, moving past them; empty when the file ends first.
    std::string_view Take(size_t count);
    // Moves on by count bytes without reading what lies between where it can.
    void Skip(int64_t count);
    // Moves past the bytes equal to fill from the position on. A run longer
    // than a probe is measured by probes (FillRunEnd), and read whole only
    // where the probes find it reaching the file's end and toEnd asks for it.
    void SkipFillRun(char fill, RunToEnd toEnd);

    // Makes at least count bytes from the position available; false when the file ends first.
    bool Fill(size_t count);
    // The bytes read ahead from the position on, for a caller that looks
    // through them itself and then moves on by Skip.
    std::string_view Buffered() const { return {buffer_.data() + next_, end_ - next_}; }

private:
    ByteSource& file_;
    int64_t size_;
    std::vector<char> buffer_;
    int64_t bufferOffset_ = 0;  // file offset of buffer_[0]
    size_t next_ = 0;           // position in the buffer
    size_t end_ = 0;            // bytes held in the buffer
    size_t chunk_ = kFirstChunk;
};

}  // namespace kestrune
