#pragma once

#include "check/thorough/ContentWatch.h"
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
//
// A reader with a watch passes every byte of the file to it, in order, once
// the caller has moved on from it: it reads what Skip would jump over, and
// PassRest reads what the caller left unread at the end.
class ForwardReader {
public:
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    // How far before the position the watch may be told where image data
    // stops: a marker is often known only once its code is read.
    static constexpr int64_t kReportBehindBytes = 16;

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
    // Moves on by count bytes; what lies past the bytes held is not read,
    // unless a watch needs it.
    void Skip(int64_t count);

    // Gives every byte from here on to watch; only before the first read.
    void Watch(ContentWatch& watch) { watch_ = &watch; }
    // Tell the watch, if any, where image data stops and where it goes on:
    // in the file's order, never more than kReportBehindBytes before the position.
    void OtherDataFrom(int64_t offset) {
        if (watch_) watch_->DataFrom(offset, false);
    }
    void ImageDataFrom(int64_t offset) {
        if (watch_) watch_->DataFrom(offset, true);
    }
    // Reads to the end of the file, so that the watch has seen every byte.
    void PassRest();

private:
    // Gives the watch the bytes held up to the file offset to.
    void PassTo(int64_t to);

    ByteSource& file_;
    int64_t size_;
    ReadBuffer& buffer_;
    int64_t bufferOffset_ = 0;  // file offset of the buffer's first byte
    size_t next_ = 0;
    size_t end_ = 0;
    ContentWatch* watch_ = nullptr;
    int64_t passedTo_ = 0;  // with a watch: the bytes before this went to it; never before bufferOffset_
};

}  // namespace kestrune
