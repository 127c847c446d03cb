#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrune {

// Which coefficients of each block are nonzero so far, as a progressive
// JPEG's refining scans need to know: one bit per coefficient, kept in pages
// of blocks made when a coefficient in them first turns nonzero. So memory
// grows with the data that sets coefficients, never with the frame a header
// declares. The pages of a component hang in a tree of 64 branches a node,
// each branch with the coefficients nonzero anywhere below it, so that a run
// of blocks passes over what holds none of a band at once, however long it is.
class CoefficientHistory {
public:
    static constexpr uint32_t kPageBlocks = 64;
    // What the history may hold, its tree and its bookkeeping included; a
    // file needing more is beyond judging.
    static constexpr size_t kMostBytes = size_t{48} << 20;
    // Files are checked on several threads at once. A history may grow past
    // this only while it is the one large history of the process, so that
    // two large photos checked side by side together stay within the limit;
    // the other waits its turn. The one that holds the turn never waits.
    static constexpr size_t kSharedBytes = size_t{4} << 20;

    // The nonzero coefficients of a block, bit k for coefficient k.
    uint64_t Of(int component, uint32_t block) {
        const uint32_t page = block / kPageBlocks;
        if ((component != lastComponent_ || page != lastPage_) && !Reach(component, page, false)) return 0;
        return page_->blocks[block % kPageBlocks];
    }
    // Marks the coefficients in added (a mask) of a block nonzero; false when
    // the history is full.
    bool Add(int component, uint32_t block, uint64_t added);
    // How many coefficients within band (a mask) are nonzero in count blocks
    // from first on: each of them takes a correction bit in a refining scan.
    // Counts no further than past most, so that the work follows what the
    // data can hold.
    int64_t CountIn(int component, uint32_t first, uint32_t count, uint64_t band, int64_t most);

    // Empties the history for the next file and gives the large turn back.
    // It keeps what memory it holds up to kSharedBytes: allocating, clearing
    // and faulting pages in anew for each photo costs far more under Wine.
    void Clear();

    // Every byte the history holds.
    size_t Bytes() const { return pages_.Bytes() + nodes_.Bytes(); }
    // Pages and tree nodes looked into so far, as a measure of the work done.
    uint64_t Visits() const { return visits_; }

private:
    static constexpr int kLevels = 4;  // of nodes above the pages: 64^4 pages of a component at most
    static constexpr uint32_t kNone = 0;

    struct Page {
        uint64_t blocks[kPageBlocks];
    };
    struct Node {
        uint64_t below[64];    // the coefficients nonzero anywhere under each branch
        uint32_t branch[64];   // a node or page, numbered from 1; kNone for none
    };
    // Items that never move once made, allocated some at a time; emptied,
    // the pool keeps chunks for the items to come.
    template <typename T, size_t kChunk>
    class Pool {
    public:
        uint32_t Count() const { return count_; }
        size_t Bytes() const { return chunks_.size() * kChunk * sizeof(T) + chunks_.capacity() * sizeof(chunks_[0]); }
        // At most what one more item adds, the list of chunks grown too.
        size_t BytesToAddOne() const {
            return count_ < chunks_.size() * kChunk ? 0 : kChunk * sizeof(T) + (chunks_.capacity() + 1) * sizeof(chunks_[0]);
        }
        // A new item, all zero, numbered from 1.
        uint32_t Add() {
            if (count_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
            ++count_;
            (*this)[count_] = T{};
            return count_;
        }
        // No items, and of the chunks as many as keepBytes hold, their list
        // at most twice as long as they need included.
        void Clear(size_t keepBytes) {
            count_ = 0;
            const size_t keep = keepBytes / (kChunk * sizeof(T) + 2 * sizeof(chunks_[0]));
            if (chunks_.size() <= keep) return;
            chunks_.resize(keep);
            chunks_.shrink_to_fit();
        }
        T& operator[](uint32_t number) { return chunks_[(number - 1) / kChunk][(number - 1) % kChunk]; }

    private:
        std::vector<std::unique_ptr<T[]>> chunks_;
        uint32_t count_ = 0;
    };

    // The page of a block and the nodes above it; made as needed when make is set.
    bool Reach(int component, uint32_t page, bool make);
    int64_t CountBelow(uint32_t node, int level, uint64_t firstBlock, uint64_t endBlock, uint64_t nodeFirstBlock,
                       uint64_t band, int64_t most);
    // Whether bytes more fit, taking the large turn where they need it.
    bool Grow(size_t bytes);

    Pool<Page, 64> pages_;
    Pool<Node, 16> nodes_;
    uint32_t roots_[4] = {};
    std::unique_lock<std::mutex> largeTurn_;
    // The page reached last, with the path to it: scans visit blocks in order.
    int lastComponent_ = -1;
    uint32_t lastPage_ = 0;
    Node* path_[kLevels] = {};
    Page* page_ = nullptr;
    uint64_t visits_ = 0;
};

}  // namespace kestrune
