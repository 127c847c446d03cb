/*
 * Turns a table's code counts and symbols into look-ups that the decoding loops index by their
 * next bits. Define skips the layout for a repeated definition; otherwise LayOut assigns the
 * canonical codes and fills the single-code tables, then LayOutAcSteps builds its entries from
 * what Slow finds. Slow depends on the limits, offsets and symbols alone, so these must be
 * complete before the AC steps are laid out.
 */
#include "check/thorough/jpeg/HuffmanTable.h"

#include <algorithm>
#include <iterator>

namespace kestrune {

bool HuffmanTable::Define(const uint8_t (&counts)[16], const uint8_t* symbols, int symbolCount) {
    // laidOut_ survives Forget, so the same definition brought again costs only this comparison.
    if (laidOut_ && symbolCount == symbolCount_ && std::equal(counts, counts + 16, counts_) &&
        std::equal(symbols, symbols + symbolCount, symbols_)) {
        defined_ = true;
        return true;
    }
    // LayOut overwrites the look-ups before it can fail, so neither flag may vouch for them until
    // it succeeds.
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
        // With two codes of length 2 and one of length 3, the latter is code 4 at index 2, so its
        // offset is -2.
        offset_[length] = index - static_cast<int>(code);
        for (int i = 0; i < count; ++i, ++code, ++index) {
            // A code space filled up to its last code makes no prefix code
            // that decoders accept.
            if (code + 1 >= (uint32_t{1} << length)) return false;
            if (length <= kFastBits) {
                const int spread = kFastBits - length;
                // The length is at least 1, so even symbol 0 gives an entry other than 0, which
                // means no code.
                const uint16_t entry = static_cast<uint16_t>(symbols[index] | (length << 8));
                std::fill_n(fast_ + (code << spread), size_t{1} << spread, entry);
            }
        }
        // A length without codes repeats the limit before it, so Slow never stops there.
        limit_[length] = code << (16 - length);
        code <<= 1;
    }
    for (uint32_t bits = 0; bits < (1u << kFastBits); ++bits) {
        const int symbol = fast_[bits] & 0xFF;
        const int length = fast_[bits] >> 8;
        dcSteps_[bits] = length == 0 || symbol > 11 ? Step{0, 0}
                                                    : Step{static_cast<uint8_t>(length + symbol), static_cast<uint8_t>(symbol)};
    }
    LayOutAcSteps();
    return true;
}

HuffmanTable::Step HuffmanTable::AcStep(uint32_t nextBits, int& codeLength) const {
    // The low four bits are filler zeros; a match longer than kPairBits would rest on them and is
    // refused below.
    const Decoded decoded = Slow(nextBits << (16 - kPairBits));
    codeLength = decoded.length;
    const int size = decoded.symbol & 15;
    const int run = decoded.symbol >> 4;
    if (decoded.length == 0 || decoded.length > kPairBits || size > 10) return {0, 0};
    // Decoders take a run other than 0 or 15 with size 0 as an end of block too.
    const int advance = size != 0 ? run + 1 : run == 15 ? 16 : kEndOfBlock;
    return {static_cast<uint8_t>(decoded.length + size), static_cast<uint8_t>(advance)};
}

void HuffmanTable::LayOutAcSteps() {
    constexpr uint32_t kMask = (1u << kPairBits) - 1;
    for (uint32_t bits = 0; bits <= kMask; ++bits) {
        int firstLength;
        const Step first = AcStep(bits, firstLength);
        acSteps_[bits] = first;
        if (first.bits == 0 || first.advance == kEndOfBlock || first.bits >= kPairBits) continue;
        int secondLength;
        const Step second = AcStep((bits << first.bits) & kMask, secondLength);
        // The shift brought in zeros, so the second code must fit in the real bits left: after 5
        // bits, at most 7. Its value may reach past them, since it is only counted.
        if (second.bits == 0 || secondLength > kPairBits - first.bits) continue;
        acSteps_[bits] = {static_cast<uint8_t>(first.bits + second.bits),
                          static_cast<uint8_t>(first.advance + second.advance)};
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
