#include "check/catalog/ModificationTime.h"

namespace kestrune {

namespace {

constexpr uint64_t kTicksPer10Ms = 100'000;
constexpr uint64_t kFatTicks = 20'000'000;  // 2 s

bool Coarse(uint64_t time) { return time % kTicksPer10Ms == 0; }

}  // namespace

bool SameModificationTime(uint64_t a, uint64_t b) {
    if (a == b) return true;
    const uint64_t apart = a > b ? a - b : b - a;
    return apart < kFatTicks && (Coarse(a) || Coarse(b));
}

}  // namespace kestrune
