#include "check/thorough/ForwardReader.h"

#include <algorithm>
#include <cstring>

namespace kestrune {

ForwardReader::ForwardReader(ByteSource& file) : file_(file), size_(file.Size()) {}

bool ForwardReader::Fill(size_t count) {
    const size_t kept = Available();
    if (kept >= count) return true;
    const int64_t position = Position();
    const int64_t left = size_ - position;
    if (left <= static_cast<int64_t>(kept)) return false;
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(kBlockBytes + kept)));
    if (buffer_.size() < wanted) buffer_.resize(std::max(wanted, std::min(buffer_.size() * 2, kBlockBytes * 2)));
    std::memmove(buffer_.data(), buffer_.data() + next_, kept);
    bufferOffset_ = position;
    next_ = 0;
    end_ = kept;
    file_.Seek(position + static_cast<int64_t>(kept));
    while (end_ < wanted) {
        const size_t got = file_.Read(buffer_.data() + end_, wanted - end_);
        if (got == 0) break;
        end_ += got;
    }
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
