#pragma once

#include "platform/ByteSource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::test {

// A file's bytes read from memory, counting the reads made of them and the
// bytes those reads delivered. The file is pieces laid end to end, each a text
// repeated to a length, so that a file of gigabytes, with offsets past 4 GB,
// takes no more memory than its pieces.
class CountingBytes final : public ByteSource {
public:
    CountingBytes() = default;
    explicit CountingBytes(std::string bytes) { Then(std::move(bytes)); }

    // Appends bytes once.
    CountingBytes& Then(std::string bytes) {
        const auto length = static_cast<int64_t>(bytes.size());
        return Then(std::move(bytes), length);
    }
    // Appends pattern over and over, length bytes in all.
    CountingBytes& Then(std::string pattern, int64_t length) {
        if (length > 0) pieces_.push_back({size_, length, std::move(pattern)});
        size_ += std::max<int64_t>(length, 0);
        return *this;
    }

    int64_t Size() const override { return size_; }
    void Seek(int64_t offset) override {
        if (offset >= 0) position_ = std::min(offset, size_);
    }
    size_t Read(void* buffer, size_t count) override {
        ++reads;
        auto* out = static_cast<char*>(buffer);
        size_t delivered = 0;
        for (const Piece& piece : pieces_) {
            while (delivered < count && position_ >= piece.start && position_ < piece.start + piece.length) {
                const int64_t inPiece = position_ - piece.start;
                const auto inPattern = static_cast<size_t>(inPiece % static_cast<int64_t>(piece.pattern.size()));
                const size_t run = static_cast<size_t>(std::min<int64_t>(
                    {static_cast<int64_t>(count - delivered), piece.length - inPiece,
                     static_cast<int64_t>(piece.pattern.size() - inPattern)}));
                std::memcpy(out + delivered, piece.pattern.data() + inPattern, run);
                delivered += run;
                position_ += static_cast<int64_t>(run);
            }
        }
        bytesRead += static_cast<int64_t>(delivered);
        return delivered;
    }

    int reads = 0;
    int64_t bytesRead = 0;

private:
    struct Piece {
        int64_t start;
        int64_t length;
        std::string pattern;
    };
    std::vector<Piece> pieces_;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

}  // namespace kestrune::test
