#include "check/jpeg/ChunkedReader.h"

#include <algorithm>
#include <cstring>

namespace kestrune {

ChunkedReader::ChunkedReader(ByteSource& file, int64_t size) : file_(file), size_(size) {}

bool ChunkedReader::Fill(size_t count) {
    if (end_ - next_ >= count) return true;
    const int64_t position = Position();
    if (position + static_cast<int64_t>(count) > size_) return false;
    // What is left moves to the front; the rest of the buffer takes the next chunk.
    const size_t kept = end_ - next_;
    // Others may have read the source since the last fill; one that knows
    // where it stands takes this seek for free.
    file_.Seek(position + static_cast<int64_t>(kept));
    const size_t wanted = std::max(count - kept, static_cast<size_t>(std::min<int64_t>(chunk_, size_ - position - kept)));
    if (buffer_.size() < kept + wanted) buffer_.resize(kept + wanted);
    std::memmove(buffer_.data(), buffer_.data() + next_, kept);
    bufferOffset_ = position;
    next_ = 0;
    end_ = kept;
    while (end_ - next_ < count) {
        const size_t got = file_.Read(buffer_.data() + end_, kept + wanted - end_);
        if (got == 0) return false;
        end_ += got;
    }
    chunk_ = kLaterChunk;
    return true;
}

int ChunkedReader::Next() {
    if (!Fill(1)) return -1;
    return static_cast<uint8_t>(buffer_[next_++]);
}

std::string_view ChunkedReader::Peek(size_t count) {
    if (!Fill(count)) return {};
    return {buffer_.data() + next_, count};
}

std::string_view ChunkedReader::Take(size_t count) {
    const std::string_view bytes = Peek(count);
    next_ += bytes.size();
    return bytes;
}

void ChunkedReader::Skip(int64_t count) {
    const int64_t held = static_cast<int64_t>(end_ - next_);
    if (count <= held) {
        next_ += static_cast<size_t>(count);
        return;
    }
    // Past the buffer: the next fill seeks instead of reading what is skipped.
    bufferOffset_ = std::min(Position() + count, size_);
    next_ = end_ = 0;
}

void ChunkedReader::SkipFillRun(char fill, RunToEnd toEnd) {
    for (;;) {
        const std::string_view held = Buffered();
        const size_t other = held.find_first_not_of(fill);
        if (other != std::string_view::npos) {
            next_ += other;
            return;
        }
        if (static_cast<int64_t>(held.size()) >= kFillProbe) {
            Skip(FillRunEnd(file_, Position(), size_, fill, toEnd) - Position());
            return;
        }
        next_ = end_;
        if (!Fill(1)) return;
    }
}

}  // namespace kestrune
