#pragma once

#include <cstddef>
#include <vector>

namespace kestrune::bench {

// What a run's bookkeeping of missing and moved files costs over an unchanged
// catalogued archive, on a catalog of the given number of records.
struct ReconcileRound {
    double findMs;       // asking the catalog for every file, as a comparing run does
    double reconcileMs;  // then the records of the walked part against the files found: none missing
    size_t missing;
};

// Makes a catalog of records files in a scratch folder once, then times the
// given number of rounds on it.
std::vector<ReconcileRound> MeasureReconcileCost(size_t records, int rounds);

}  // namespace kestrune::bench
