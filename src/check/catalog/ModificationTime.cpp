#include "check/catalog/ModificationTime.h"

#include <array>

namespace kestrune {

namespace {

constexpr uint64_t kHour = 36'000'000'000;

// The steps in which drives and copies keep times, coarsest first: 2 s, 1 s, 10 ms, 1 ms, 1 µs.
constexpr std::array<uint64_t, 5> kSteps = {20'000'000, 10'000'000, 100'000, 10'000, 10};

// apart: how far the two times lie apart once an hour's shift is taken out.
bool WithinAStep(uint64_t a, uint64_t b, uint64_t apart) {
    if (apart == 0) return true;
    for (const uint64_t step : kSteps)
        if (apart < step && (a % step == 0 || b % step == 0)) return true;
    return false;
}

}  // namespace

bool SameModificationTime(uint64_t a, uint64_t b) {
    const uint64_t apart = a > b ? a - b : b - a;
    const uint64_t besideAnHour = apart > kHour ? apart - kHour : kHour - apart;
    return WithinAStep(a, b, apart) || WithinAStep(a, b, besideAnHour);
}

}  // namespace kestrune
