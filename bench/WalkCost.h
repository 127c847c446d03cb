#pragma once

#include <vector>

namespace kestrune::bench {

struct WalkCostRound {
    double plainReadMs;
    double walkMs;
};

// Times the end check of a 50 MB JPEG that carries an undeclared block after
// its image, so that its markers are walked, beside one plain read of the same
// file, in interleaved rounds.
std::vector<WalkCostRound> MeasureWalkCost(int rounds);

}  // namespace kestrune::bench
