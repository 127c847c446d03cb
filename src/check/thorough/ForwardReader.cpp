#include "check/thorough/ForwardReader.h"

#include <algorithm>

namespace kestrune {

ForwardReader::ForwardReader(ByteSource& file, ReadBuffer& buffer)
    : file_(file), size_(file.Size()), buffer_(buffer) {}

bool ForwardReader::Fill(size_t count) {
    const size_t kept = Available();
    if (kept >= count) return true;
    const int64_t position = Position();
    const int64_t left = size_ - position;
    if (left <= static_cast<int64_t>(kept)) return false;
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(kBlockBytes + kept)));
    buffer_.Keep(next_, kept, wanted, kBlockBytes * 2);
    bufferOffset_ = position;
    next_ = 0;
    end_ = kept;
    const int64_t from = position + static_cast<int64_t>(kept);
    if (filePosition_ != from) file_.Seek(from);
    uint8_t* const bytes = buffer_.Data();
    while (end_ < wanted) {
        const size_t got = file_.Read(bytes + end_, wanted - end_);
        if (got == 0) break;
        end_ += got;
    }
    filePosition_ = bufferOffset_ + static_cast<int64_t>(end_);
    return end_ >= count;
}

void ForwardReader::Skip(int64_t count) {
    if (count <= static_cast<int64_t>(Available())) {
        next_ += static_cast<size_t>(count);
        return;
    }
    bufferOffset_ = std::min(Position() + count, size_);
    next_ = end_ = 0;
}

}  // namespace kestrune
