/*
 * Marks and counts nonzero coefficients in a sparse tree of nodes over pages of block masks. Add
 * has Reach find or make the page, then sets the bits there and in the summaries on the path
 * above. CountIn trusts those summaries to skip branches, so they must hold every bit set below
 * them. New memory goes through Grow, which enforces the limit and takes a process-wide lock for a
 * large history; Clear gives that lock back.
 */
#include "check/thorough/jpeg/CoefficientHistory.h"

#include "check/thorough/BitCount.h"

#include <algorithm>

namespace kestrune {

namespace {

std::mutex& LargeHistoryTurn() {
    static std::mutex turn;
    return turn;
}

// The branch of a node at level (0 just above the pages) that a page lies under.
uint32_t BranchOf(uint32_t page, int level) { return (page >> (6 * level)) & 63; }

}  // namespace

bool CoefficientHistory::Grow(size_t bytes) {
    const size_t after = Bytes() + bytes;
    if (after > kMostBytes) return false;
    // This may block until another history is cleared. A history that already owns the turn must
    // not lock the mutex a second time.
    if (after > kSharedBytes && !largeTurn_.owns_lock()) largeTurn_ = std::unique_lock(LargeHistoryTurn());
    return true;
}

void CoefficientHistory::Clear() {
    // Kept within what a history may hold without the large turn, so that
    // the next file needs it no sooner than a new history would.
    nodes_.Clear(kSharedBytes / 8);
    pages_.Clear(kSharedBytes - nodes_.Bytes());
    std::fill(std::begin(roots_), std::end(roots_), kNone);
    // The remembered path points into chunks that may just have been freed, so the next Reach must
    // start from the roots.
    lastComponent_ = -1;
    lastPage_ = 0;
    page_ = nullptr;
    visits_ = 0;
    if (largeTurn_.owns_lock()) largeTurn_.unlock();
}

bool CoefficientHistory::Reach(int component, uint32_t page, bool make) {
    if (component == lastComponent_ && page == lastPage_) return true;
    lastComponent_ = -1;  // the path is being replaced
    // Four levels of 6 bits tell 2^24 pages apart; a higher number would land on the page of a
    // lower one.
    if ((page >> (6 * kLevels)) != 0) return false;
    uint32_t* link = &roots_[component];
    // From the root down, page 4162 (4096 + 64 + 2) takes branches 0, 1, 1 and 2. The link stays
    // valid while the pools grow, because their items never move.
    for (int level = kLevels - 1; level >= 0; --level) {
        if (*link == kNone) {
            if (!make || !Grow(nodes_.BytesToAddOne())) return false;
            *link = nodes_.Add();
        }
        ++visits_;
        path_[level] = &nodes_[*link];
        link = &path_[level]->branch[BranchOf(page, level)];
    }
    if (*link == kNone) {
        if (!make || !Grow(pages_.BytesToAddOne())) return false;
        *link = pages_.Add();
    }
    ++visits_;
    page_ = &pages_[*link];
    lastComponent_ = component;
    lastPage_ = page;
    return true;
}

bool CoefficientHistory::Add(int component, uint32_t block, uint64_t added) {
    const uint32_t page = block / kPageBlocks;
    if (!Reach(component, page, true)) return false;
    for (int level = 0; level < kLevels; ++level) {
        uint64_t& below = path_[level]->below[BranchOf(page, level)];
        // What a branch holds, every branch above it holds too.
        if ((below & added) == added) break;
        below |= added;
    }
    page_->blocks[block % kPageBlocks] |= added;
    return true;
}

int64_t CoefficientHistory::CountIn(int component, uint32_t first, uint32_t count, uint64_t band, int64_t most) {
    if (roots_[component] == kNone || count == 0) return 0;
    return CountBelow(roots_[component], kLevels - 1, first, uint64_t{first} + count, 0, band, most);
}

int64_t CoefficientHistory::CountBelow(uint32_t number, int level, uint64_t firstBlock, uint64_t endBlock,
                                       uint64_t nodeFirstBlock, uint64_t band, int64_t most) {
    ++visits_;
    const Node& node = nodes_[number];
    const uint64_t branchBlocks = uint64_t{kPageBlocks} << (6 * level);
    // The range is clipped to this node first. At level 0 a branch spans 64 blocks, so in the
    // first node blocks 100 to 299 take branches 1 to 4.
    const uint32_t from = static_cast<uint32_t>((std::max(firstBlock, nodeFirstBlock) - nodeFirstBlock) / branchBlocks);
    const uint64_t lastBlock = std::min(endBlock, nodeFirstBlock + 64 * branchBlocks) - 1;
    const uint32_t to = static_cast<uint32_t>((lastBlock - nodeFirstBlock) / branchBlocks);
    int64_t nonzero = 0;
    // Only branches with a coefficient of the band anywhere below them are entered.
    for (uint32_t branch = from; branch <= to && nonzero <= most; ++branch) {
        if ((node.below[branch] & band) == 0) continue;
        const uint64_t branchFirst = nodeFirstBlock + branch * branchBlocks;
        if (level > 0) {
            nonzero += CountBelow(node.branch[branch], level - 1, firstBlock, endBlock, branchFirst, band, most - nonzero);
            continue;
        }
        ++visits_;
        const Page& page = pages_[node.branch[branch]];
        const uint64_t begin = std::max(branchFirst, firstBlock) - branchFirst;
        const uint64_t end = std::min(branchFirst + kPageBlocks, endBlock) - branchFirst;
        for (uint64_t block = begin; block < end; ++block) nonzero += CountBits(page.blocks[block] & band);
    }
    return nonzero;
}

}  // namespace kestrune
