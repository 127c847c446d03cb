#pragma once

namespace kestrune::bench {

struct EndCost {
    double smallFileMicroseconds;  // 1 KB
    double largeFileMicroseconds;  // 100 MB
};

// Times the end check per call on a small and a large JPEG that both pass, to
// show that its cost does not grow with the file: it reads the first bytes
// and the last two, never what lies between.
EndCost MeasureEndCost(int calls);

}  // namespace kestrune::bench
