/*
 * Holds one stretch of the file in the buffer and slides it forward: Fill drops what the caller
 * has passed, keeps what is unread and appends the next block. With a watch, bytes go to it
 * through PassTo before they are dropped, and the last few stay behind the position until a later
 * call.
 */
#include "check/thorough/ForwardReader.h"

#include <algorithm>

namespace kestrune {

ForwardReader::ForwardReader(ByteSource& file, ReadBuffer& buffer) : file_(file), size_(file.Size()), buffer_(buffer) {}

bool ForwardReader::Fill(size_t count) {
    const size_t kept = Available();
    if (kept >= count) return true;
    const int64_t position = Position();
    const int64_t left = size_ - position;
    // Nothing lies beyond the bytes held, so they stay as they are for the caller.
    if (left <= static_cast<int64_t>(kept)) return false;
    // The last bytes moved past stay until the watch has seen them.
    size_t from = next_;
    if (watch_) {
        // At position 1000 the watch gets the bytes before 984, and 16 stay in front of next_.
        PassTo(position - kReportBehindBytes);
        from = static_cast<size_t>(passedTo_ - bufferOffset_);
    }
    const size_t behind = next_ - from;
    // left counts from the position and so includes the kept bytes.
    const size_t wanted =
        behind + static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(kBlockBytes + kept)));
    buffer_.Keep(from, end_ - from, wanted, kBlockBytes * 2);
    bufferOffset_ += static_cast<int64_t>(from);
    next_ = behind;
    end_ = behind + kept;
    // Each block says where it begins: an image inside the file may have been read since.
    file_.Seek(bufferOffset_ + static_cast<int64_t>(end_));
    uint8_t* const bytes = buffer_.Data();
    while (end_ < wanted) {
        const size_t got = file_.Read(bytes + end_, wanted - end_);
        if (got == 0) break;
        end_ += got;
    }
    return Available() >= count;
}

void ForwardReader::Skip(int64_t count) {
    if (count <= static_cast<int64_t>(Available())) {
        next_ += static_cast<size_t>(count);
        return;
    }
    if (watch_) {
        count -= static_cast<int64_t>(Available());
        next_ = end_;
        while (count > 0 && Fill(1)) {
            const size_t taken = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(Available())));
            next_ += taken;
            count -= static_cast<int64_t>(taken);
        }
        return;
    }
    // Nothing is read here: the buffer is emptied and the next Fill seeks to the new offset.
    bufferOffset_ = std::min(Position() + count, size_);
    next_ = end_ = 0;
}

void ForwardReader::PassRest() {
    if (!watch_) return;
    do next_ = end_;
    while (Fill(1));
    // The loop's last Fill fails without passing anything, so the bytes still held go out here.
    PassTo(Position());
}

void ForwardReader::PassTo(int64_t to) {
    // Near the file's start to can be negative, as 10 - 16 = -6: nothing is due yet.
    if (to <= passedTo_) return;
    watch_->Passed(passedTo_, buffer_.Data() + (passedTo_ - bufferOffset_), static_cast<size_t>(to - passedTo_));
    passedTo_ = to;
}

}  // namespace kestrune
