#pragma once

#include <cstdint>
#include <limits>

namespace kestrune {

// Sizes a header declares, computed so that one far beyond any file stays the
// largest number instead of wrapping round to a small one.
inline uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

inline uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
    uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<uint64_t>::max() : product;
}

}  // namespace kestrune
