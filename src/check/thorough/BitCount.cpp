#include "check/thorough/BitCount.h"

namespace kestrune {

const bool kProcessorCountsBits = [] {
    // Asked while static objects are made: the answer must be looked up first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
}();

}  // namespace kestrune
