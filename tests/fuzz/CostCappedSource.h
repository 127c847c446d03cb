#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <string_view>

namespace kestrune::fuzz {

// The most a judge may read of a file of this size, in calls and in bytes.
// A file declares no part in fewer than 16 bytes (an MP entry; an XMP item or
// a Samsung directory entry takes more), and finding where a part begins is
// one read. So an honest file costs a few reads plus at most one per 16 bytes.
// Of its bytes, the walk before the image reads each once, the look for the
// image's end each at most twice, the file's last 16 KB and each part's
// opening a few more: four times the file and 64 KB leave room to spare. A
// judge that costs more reads what the file says again and again. The cap
// grows with the input, which reaches 64 KB here, so it cannot see a cost
// that grows with a file's size: the read-count tests (JpegReads) hold
// layouts of gigabytes to a fixed bound.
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
