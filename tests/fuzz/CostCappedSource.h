#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <string_view>

namespace kestrune::fuzz {

// The most a judge may read of a file of this size, in calls and in bytes.
// A file declares no part in fewer than 16 bytes (an MP entry; an XMP item or
// a Samsung directory entry takes more), and finding where a part begins is
// one read; the marker walk reads in chunks of 4 KB and more. So an honest
// file costs a few reads plus at most one per 16 bytes. Of its bytes, the walk
// reads each once, the Samsung directory and the file's last 4 KB at most
// once more, each part a few: four times the file and 64 KB leave room to
// spare. A judge that costs more reads what the file says again and again.
struct ReadCap {
    int64_t reads;
    int64_t bytes;
};
ReadCap ReadCapFor(int64_t size);

// A file held in memory that counts what is read of it, and aborts the
// process, which the fuzzer reports as a finding, the moment an input costs
// more than its cap.
class CostCappedSource : public ByteSource {
public:
    explicit CostCappedSource(std::string_view bytes);

    int64_t Size() const override;
    void Seek(int64_t offset) override;
    size_t Read(void* buffer, size_t count) override;

    int64_t Reads() const { return reads_; }
    int64_t BytesRead() const { return bytesRead_; }

private:
    std::string_view bytes_;
    ReadCap cap_;
    int64_t position_ = 0;
    int64_t reads_ = 0;
    int64_t bytesRead_ = 0;
};

}  // namespace kestrune::fuzz
