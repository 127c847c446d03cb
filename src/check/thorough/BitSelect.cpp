#include "check/thorough/BitSelect.h"

namespace kestrune {

const bool kProcessorDepositsBitsFast = [] {
    // Asked while static objects are made: the answer must be looked up first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("amdfam15h") && !__builtin_cpu_is("amdfam17h");
}();

}  // namespace kestrune
