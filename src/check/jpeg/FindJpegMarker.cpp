/*
 * Compares 64 bytes at once with FF and checks the byte after each match, then goes through the
 * remaining bytes singly.
 */
#include "check/jpeg/FindJpegMarker.h"

#include <emmintrin.h>

#include <cstdint>

namespace kestrune {

namespace {

bool BeginsMarker(const char* ff) {
    const auto next = static_cast<uint8_t>(ff[1]);
    // FF followed by another FF passes as a marker's beginning; the caller gets the first of them.
    return next != 0x00 && (next < 0xD0 || next > 0xD7);
}

__m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

uint64_t Mask(__m128i matches) { return static_cast<uint16_t>(_mm_movemask_epi8(matches)); }

}  // namespace

const char* FindJpegMarker(const char* begin, const char* last) {
    const __m128i ff = _mm_set1_epi8(static_cast<char>(0xFF));
    const char* at = begin;
    for (; last - at >= 64; at += 64) {
        const __m128i a = _mm_cmpeq_epi8(Load(at), ff);
        const __m128i b = _mm_cmpeq_epi8(Load(at + 16), ff);
        const __m128i c = _mm_cmpeq_epi8(Load(at + 32), ff);
        const __m128i d = _mm_cmpeq_epi8(Load(at + 48), ff);
        if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) continue;
        // Bit n stands for at[n]. With FF at 3 and 20, offset 3 is tried first; found &= found - 1
        // then clears its bit and leaves 20.
        for (uint64_t found = Mask(a) | Mask(b) << 16 | Mask(c) << 32 | Mask(d) << 48; found; found &= found - 1) {
            const char* candidate = at + __builtin_ctzll(found);
            if (BeginsMarker(candidate)) return candidate;
        }
    }
    for (; at < last; ++at)
        if (static_cast<uint8_t>(*at) == 0xFF && BeginsMarker(at)) return at;
    return last;
}

}  // namespace kestrune
