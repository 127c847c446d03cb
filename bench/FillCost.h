#pragma once

#include <cstdint>
#include <vector>

namespace kestrune::bench {

// What the quick check of one file cost: per call, and the reads it made.
struct FillCheck {
    double checkUs;
    int reads;
    int64_t bytesRead;
};

// One round of the quick check on JPEGs with a long run of zeros among their
// segments, each in files of 5 GB whose zeros are holes.
struct FillCostRound {
    FillCheck cut;        // the first 8 KB of a 16 KB photo, cut near its Exif segment's end
    FillCheck cutZeros;   // the same, then zeros up to 5 GB
    FillCheck between;    // 300,000 zeros between two segments, the picture, then zeros up to 5 GB
};

// Times the quick check of the three files in interleaved rounds and counts
// the reads of each; the cut ones must be cut inside their header, the one
// with zeros between its segments must pass.
std::vector<FillCostRound> MeasureFillCost(int rounds);

}  // namespace kestrune::bench
