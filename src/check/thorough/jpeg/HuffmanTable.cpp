#include "check/thorough/jpeg/HuffmanTable.h"

#include <algorithm>
#include <iterator>

namespace kestrune {

bool HuffmanTable::Define(const uint8_t (&counts)[16], const uint8_t* symbols, int symbolCount) {
    if (laidOut_ && symbolCount == symbolCount_ && std::equal(counts, counts + 16, counts_) &&
        std::equal(symbols, symbols + symbolCount, symbols_)) {
        defined_ = true;
        return true;
    }
    defined_ = laidOut_ = false;
    if (!LayOut(counts, symbols, symbolCount)) return false;
    std::copy(counts, counts + 16, counts_);
    symbolCount_ = symbolCount;
    defined_ = laidOut_ = true;
    return true;
}

bool HuffmanTable::LayOut(const uint8_t (&counts)[16], const uint8_t* symbols, int symbolCount) {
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
    LayOutPairs();
    return true;
}

void HuffmanTable::LayOutPairs() {
    constexpr int kNarrowing = kPairBits - kFastBits;
    constexpr uint32_t kMask = (1u << kPairBits) - 1;
    for (uint32_t bits = 0; bits <= kMask; ++bits) {
        const Step first = acSteps_[bits >> kNarrowing];
        acPairs_[bits] = first;
        if (first.advance == kSlow || first.advance == 0 || first.bits >= kPairBits) continue;
        const uint32_t rest = (bits << first.bits) & kMask;
        const Step second = acSteps_[rest >> kNarrowing];
        const int secondLength = fast_[rest >> kNarrowing] >> 8;
        if (second.advance == kSlow || secondLength > kPairBits - first.bits) continue;
        const uint8_t both = static_cast<uint8_t>(first.bits + second.bits);
        acPairs_[bits] = second.advance == 0 ? Step{both, static_cast<uint8_t>(kPairEnds | first.advance)}
                                             : Step{both, static_cast<uint8_t>(kPair | (first.advance + second.advance))};
    }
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
