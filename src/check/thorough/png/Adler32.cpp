#include "check/thorough/png/Adler32.h"

#include <emmintrin.h>

#include <algorithm>

namespace kestrune {

namespace {

constexpr uint64_t kModulus = 65521;
// Steps of 16 bytes before the sums must be reduced, as zlib reduces them
// every 5552 bytes.
constexpr size_t kMostSteps = 5552 / 16;

uint64_t SumOf64(__m128i lanes) {
    return static_cast<uint64_t>(_mm_cvtsi128_si64(lanes)) +
           static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
}

uint64_t SumOf32(__m128i lanes) {
    const __m128i wide = _mm_add_epi64(_mm_unpacklo_epi32(lanes, _mm_setzero_si128()),
                                       _mm_unpackhi_epi32(lanes, _mm_setzero_si128()));
    return SumOf64(wide);
}

}  // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t count) {
    uint64_t sum = adler & 0xFFFF;  // of the bytes, plus one
    uint64_t weighted = adler >> 16;  // of each sum so far
    const __m128i zero = _mm_setzero_si128();
    // Within a step, byte i adds to the weighted sum 16 - i times its value.
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (count >= 16) {
        const size_t steps = std::min(count / 16, kMostSteps);
        count -= steps * 16;
        __m128i stepSums = zero;      // the bytes' sum so far, in two lanes
        __m128i earlierSums = zero;   // over the steps, the sum of the bytes before each
        __m128i stepWeighted = zero;  // each step's bytes by their weights
        for (size_t step = 0; step < steps; ++step, bytes += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
            earlierSums = _mm_add_epi64(earlierSums, stepSums);
            stepSums = _mm_add_epi64(stepSums, _mm_sad_epu8(block, zero));
            stepWeighted = _mm_add_epi32(stepWeighted, _mm_madd_epi16(_mm_unpacklo_epi8(block, zero), firstWeights));
            stepWeighted = _mm_add_epi32(stepWeighted, _mm_madd_epi16(_mm_unpackhi_epi8(block, zero), lastWeights));
        }
        weighted += 16 * steps * sum + 16 * SumOf64(earlierSums) + SumOf32(stepWeighted);
        sum += SumOf64(stepSums);
        sum %= kModulus;
        weighted %= kModulus;
    }
    for (; count > 0; --count) {
        sum += *bytes++;
        weighted += sum;
    }
    return static_cast<uint32_t>((weighted % kModulus) << 16 | (sum % kModulus));
}

}  // namespace kestrune
