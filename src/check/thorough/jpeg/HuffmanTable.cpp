#include "check/thorough/jpeg/HuffmanTable.h"

#include <algorithm>
#include <iterator>

namespace kestrune {

bool HuffmanTable::Define(const uint8_t (&counts)[16], const uint8_t* symbols, int symbolCount) {
    defined_ = false;
    std::fill(std::begin(fast_), std::end(fast_), uint16_t{0});
    std::copy(symbols, symbols + symbolCount, symbols_);
    uint32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        offset_[length] = index - static_cast<int>(code);
        for (int i = 0; i < count; ++i, ++code, ++index) {
            // A code space filled up to its last code makes no prefix code
            // that decoders accept.
            if (code + 1 >= (uint32_t{1} << length)) return false;
            if (length <= kFastBits) {
                const int spread = kFastBits - length;
                const uint16_t entry = static_cast<uint16_t>(symbols[index] | (length << 8));
                std::fill_n(fast_ + (code << spread), size_t{1} << spread, entry);
            }
        }
        limit_[length] = code << (16 - length);
        code <<= 1;
    }
    for (uint32_t bits = 0; bits < (1u << kFastBits); ++bits) {
        const int symbol = fast_[bits] & 0xFF;
        const int length = fast_[bits] >> 8;
        const int size = symbol & 15;
        const int run = symbol >> 4;
        const bool fast = length != 0;
        acSteps_[bits] = !fast || size > 10 || (size == 0 && run != 0 && run != 15)
                             ? Step{0, kSlow}
                             : Step{static_cast<uint8_t>(length + size),
                                    static_cast<uint8_t>(size != 0 ? run + 1 : run == 15 ? 16 : 0)};
        dcSteps_[bits] = !fast || symbol > 11 ? Step{0, kSlow}
                                             : Step{static_cast<uint8_t>(length + symbol), static_cast<uint8_t>(symbol)};
    }
    defined_ = true;
    return true;
}

HuffmanTable::Decoded HuffmanTable::Slow(uint32_t next16Bits) const {
    for (int length = 1; length <= 16; ++length) {
        if (next16Bits < limit_[length]) {
            const int code = static_cast<int>(next16Bits >> (16 - length));
            const int index = code + offset_[length];
            // Codes below this length's first one belong to shorter lengths,
            // which were tried first.
            return {symbols_[index], length};
        }
    }
    return {0, 0};
}

}  // namespace kestrune
