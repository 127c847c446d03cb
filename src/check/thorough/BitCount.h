#pragma once

#include <bit>
#include <cstdint>

namespace kestrune {

// Whether the processor counts bits in one instruction (popcnt). The program
// runs on every x64 processor, also on those before it, so it is built
// without and asks the processor once at start.
extern const bool kProcessorCountsBits;

// The bits set in bits. Without popcnt the compiler calls a library routine
// that looks bits up byte by byte; a few shifts and adds in line do better.
inline int CountBits(uint64_t bits) {
#if defined(__x86_64__) && !defined(__POPCNT__)
    if (kProcessorCountsBits) {
        uint64_t count;
        asm("popcnt %1, %0" : "=r"(count) : "rm"(bits) : "cc");
        return static_cast<int>(count);
    }
    bits -= (bits >> 1) & 0x5555555555555555ULL;
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((bits * 0x0101010101010101ULL) >> 56);
#else
    return std::popcount(bits);
#endif
}

}  // namespace kestrune
