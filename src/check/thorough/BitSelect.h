#pragma once

#include <cstdint>

namespace kestrune {

// Whether the processor deposits bits (pdep) in a few cycles. AMD's
// processors before Zen 3 have the instruction in microcode, slower than the
// loop it would replace; the program asks once at start.
extern const bool kProcessorDepositsBitsFast;

// The set bit of bits that follows its first n set bits, alone; 0 when bits
// has no more than n set. One set bit cleared at a time.
inline uint64_t SetBitAfterByLoop(uint64_t bits, int n) {
    for (int i = 0; i < n && bits != 0; ++i) bits &= bits - 1;
    return bits & (~bits + 1);
}

// The same: where pdep is fast, one deposit of bit n into the set bits,
// with no branch on n that a decoding loop would mispredict.
inline uint64_t SetBitAfter(uint64_t bits, int n) {
#if defined(__x86_64__)
    if (kProcessorDepositsBitsFast) {
        uint64_t bit;
        asm("pdep %2, %1, %0" : "=r"(bit) : "r"(uint64_t{1} << n), "rm"(bits));
        return bit;
    }
#endif
    return SetBitAfterByLoop(bits, n);
}

}  // namespace kestrune
