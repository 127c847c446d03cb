#pragma once

#include <vector>

namespace kestrune::bench {

// One round of the end check on large JPEGs, each figure per call.
struct WalkCostRound {
    double smallCheckUs;  // 1 MB of scan data, end marker, undeclared 30 KB block
    double largeCheckUs;  // the same with 50 MB of scan data
    double largeReadUs;   // one plain read of the 50 MB file
    double cutCheckUs;    // 50 MB of scan data that stop without an end marker
    double cutReadUs;     // one plain read of that file
    double zeroTailCheckUs;  // 1 MB of scan data without an end marker, then 49 MB of zeros
};

// Times the end check of JPEGs whose last two bytes are no end marker: the
// same layout at 1 MB and at 50 MB, and a 50 MB image cut off before its end,
// each large file beside one plain read of it, and a 1 MB image cut off in a
// 50 MB file of zeros, in interleaved rounds.
std::vector<WalkCostRound> MeasureWalkCost(int rounds);

}  // namespace kestrune::bench
