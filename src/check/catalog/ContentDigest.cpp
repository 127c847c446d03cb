/*
 * Makes two XXH3-128 sums of a file in one pass over its bytes: one of everything, one of the
 * image data alone. Marks say where the kind of data changes, and each block passed is cut at
 * them, so that every piece goes to the right sums. Start must come before each further file,
 * since sums, marks and position carry on from block to block.
 */
#include "check/catalog/ContentDigest.h"

#include <xxhash.h>

#include <algorithm>

namespace kestrune {

namespace {

Checksum Canonical(XXH128_hash_t hash) {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    Checksum sum;
    std::copy(std::begin(canonical.digest), std::end(canonical.digest), sum.bytes.begin());
    return sum;
}

}  // namespace

struct ContentDigest::States {
    XXH3_state_t content;
    XXH3_state_t image;
};

ContentDigest::ContentDigest() : states_(std::make_unique<States>()) { Start(); }

ContentDigest::~ContentDigest() = default;

void ContentDigest::Start() {
    // The image state needs no reset: it is overwritten by a copy before its first use.
    XXH3_128bits_reset(&states_->content);
    marks_.clear();
    nextMark_ = 0;
    imageData_ = true;
    forked_ = false;
    seen_ = 0;
    inOrder_ = true;
}

void ContentDigest::DataFrom(int64_t offset, bool imageData) {
    // Bytes already summed keep the kind they had, and the order of the marks stands.
    int64_t from = std::max(offset, seen_);
    // Keeps the marks ascending: with one pending at 800, a change reported at 600 takes effect at
    // 800.
    if (nextMark_ < marks_.size()) from = std::max(from, marks_.back().first);
    marks_.emplace_back(from, imageData);
}

void ContentDigest::Passed(int64_t offset, const uint8_t* bytes, size_t count) {
    // Bytes out of order are still summed, but the flag stays down until Start, so SawWhole
    // answers false.
    if (offset != seen_) inOrder_ = false;
    while (count > 0) {
        // Several marks may share an offset, and the last one wins. Afterwards the next mark lies
        // ahead of seen_, so every piece has at least one byte.
        while (nextMark_ < marks_.size() && marks_[nextMark_].first <= seen_) {
            imageData_ = marks_[nextMark_++].second;
            if (!imageData_ && !forked_) {
                // Copied before the first other byte is summed, so the image sum holds all that
                // came earlier. With marks at 100 (other) and 150 (image), a block of 200 bytes
                // splits into 100, 50 and 50; content takes 200 bytes, image 150.
                XXH3_copyState(&states_->image, &states_->content);
                forked_ = true;
            }
        }
        size_t piece = count;
        if (nextMark_ < marks_.size())
            piece = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), marks_[nextMark_].first - seen_));
        XXH3_128bits_update(&states_->content, bytes, piece);
        if (forked_ && imageData_) XXH3_128bits_update(&states_->image, bytes, piece);
        bytes += piece;
        count -= piece;
        seen_ += static_cast<int64_t>(piece);
    }
    if (nextMark_ == marks_.size()) {
        marks_.clear();
        nextMark_ = 0;
    }
}

ContentSums ContentDigest::Sums() const {
    const Checksum content = Canonical(XXH3_128bits_digest(&states_->content));
    return ContentSums{content, forked_ ? Canonical(XXH3_128bits_digest(&states_->image)) : content};
}

}  // namespace kestrune
