#pragma once

#include "check/catalog/CatalogRecord.h"
#include "check/thorough/ContentWatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kestrune {

// Sums a file's bytes as a thorough check passes them: all of them, and
// those of its image data alone. A thread that reads file after file keeps
// one and starts it anew for each.
class ContentDigest final : public ContentWatch {
public:
    ContentDigest();
    ~ContentDigest() override;
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;

    void Start();
    void DataFrom(int64_t offset, bool imageData) override;
    void Passed(int64_t offset, const uint8_t* bytes, size_t count) override;

    // Whether it has summed the file's bytes from its start up to size,
    // every one in order.
    bool SawWhole(int64_t size) const { return inOrder_ && seen_ == size; }
    ContentSums Sums() const;

private:
    struct States;
    std::unique_ptr<States> states_;
    // Where the kind of data changes, in the file's order; those from nextMark_ on are still ahead.
    std::vector<std::pair<int64_t, bool>> marks_;
    size_t nextMark_ = 0;
    bool imageData_ = true;
    // Until the first bytes that are no image data, the image data is all
    // that was seen, and its sum the content's: one sum is made, not two.
    bool forked_ = false;
    int64_t seen_ = 0;
    bool inOrder_ = true;
};

}  // namespace kestrune
