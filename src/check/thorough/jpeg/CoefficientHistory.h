#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace kestrune {

// Which coefficients of each block are nonzero so far, as a progressive
// JPEG's refining scans need to know: one bit per coefficient, kept in pages
// of blocks made when a coefficient in them first turns nonzero. So memory
// grows with the data that sets coefficients, never with the frame a header
// declares, and a run of blocks without any is passed over page by page.
class CoefficientHistory {
public:
    static constexpr uint32_t kPageBlocks = 64;
    // What the history may hold; a file needing more is beyond judging.
    static constexpr size_t kMostBytes = size_t{48} << 20;
    // Files are checked on several threads at once. A history may grow past
    // this only while it is the one large history of the process, so that
    // two large photos checked side by side together stay within the limit;
    // the other waits its turn. The one that holds the turn never waits.
    static constexpr size_t kSharedBytes = size_t{4} << 20;

    // The nonzero coefficients of a block, bit k for coefficient k.
    uint64_t Of(int component, uint32_t block);
    // Marks the coefficients in added (a mask) of a block nonzero; false when
    // the history is full.
    bool Add(int component, uint32_t block, uint64_t added);
    // How many coefficients within band (a mask) are nonzero in count blocks
    // from first on: each of them takes a correction bit in a refining scan.
    int64_t CountIn(int component, uint32_t first, uint32_t count, uint64_t band) const;

private:
    struct Page {
        uint64_t any = 0;  // every block's bits together
        uint64_t blocks[kPageBlocks] = {};
    };
    static uint64_t Key(int component, uint32_t page) { return (uint64_t(component) << 32) | page; }
    Page* Find(uint64_t key);

    std::map<uint64_t, Page> pages_;
    std::unique_lock<std::mutex> largeTurn_;
    uint64_t lastKey_ = ~uint64_t{0};
    Page* last_ = nullptr;
};

}  // namespace kestrune
