#include "check/thorough/jpeg/CoefficientHistory.h"

#include "check/thorough/BitCount.h"

#include <algorithm>

namespace kestrune {

namespace {

std::mutex& LargeHistoryTurn() {
    static std::mutex turn;
    return turn;
}

}  // namespace

CoefficientHistory::Page* CoefficientHistory::Find(uint64_t key) {
    // Scans visit blocks in order: the page looked at last is most often the one.
    if (key != lastKey_) {
        const auto found = pages_.find(key);
        last_ = found == pages_.end() ? nullptr : &found->second;
        lastKey_ = key;
    }
    return last_;
}

uint64_t CoefficientHistory::Of(int component, uint32_t block) {
    const Page* page = Find(Key(component, block / kPageBlocks));
    return page ? page->blocks[block % kPageBlocks] : 0;
}

bool CoefficientHistory::Add(int component, uint32_t block, uint64_t added) {
    const uint64_t key = Key(component, block / kPageBlocks);
    Page* page = Find(key);
    if (!page) {
        const size_t bytes = (pages_.size() + 1) * sizeof(Page);
        if (bytes > kMostBytes) return false;
        if (bytes > kSharedBytes && !largeTurn_.owns_lock()) largeTurn_ = std::unique_lock(LargeHistoryTurn());
        page = &pages_[key];
        last_ = page;
    }
    page->blocks[block % kPageBlocks] |= added;
    page->any |= added;
    return true;
}

int64_t CoefficientHistory::CountIn(int component, uint32_t first, uint32_t count, uint64_t band) const {
    const uint64_t end = uint64_t{first} + count;
    const auto stop = pages_.lower_bound(Key(component, static_cast<uint32_t>((end + kPageBlocks - 1) / kPageBlocks)));
    int64_t nonzero = 0;
    for (auto at = pages_.lower_bound(Key(component, first / kPageBlocks)); at != stop; ++at) {
        const Page& page = at->second;
        if ((page.any & band) == 0) continue;
        const uint64_t pageStart = uint64_t{static_cast<uint32_t>(at->first)} * kPageBlocks;
        const uint64_t from = std::max<uint64_t>(pageStart, first) - pageStart;
        const uint64_t to = std::min<uint64_t>(pageStart + kPageBlocks, end) - pageStart;
        for (uint64_t block = from; block < to; ++block) nonzero += CountBits(page.blocks[block] & band);
    }
    return nonzero;
}

}  // namespace kestrune
