#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrune::bench {

// One round of restoring a damaged photo from its backup copy, beside plain
// copies of the same bytes.
struct HealCostRound {
    double copyMs;      // the system's copy (CopyFileW) of the backup's copy to a new file
    double loopCopyMs;  // the same bytes read and written in blocks of 1 MB, without a flush
    double flushedCopyMs;  // the same, flushed to the disk before the file closes
    double restoreMs;   // the restore: read, checksum, write, flush, read back, time, second name, swap
};

// Times the three in interleaved rounds, on a photo of megabytes; each
// restore must end restored.
std::vector<HealCostRound> MeasureHealCost(int rounds, int megabytes);

}  // namespace kestrune::bench
