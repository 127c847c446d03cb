/*
 * Cuts the bytes of a frame into LZW codes of growing width and adds up the pixels they yield, so
 * that a caller can tell an exact frame from a short, damaged or overfull one. Start resets
 * everything a frame needs except the length table, Give takes bits from the low end of each byte,
 * and Follow judges each code and extends the table. Width and table carry over from code to code,
 * so a frame's bytes must come in order, in pieces of any size.
 */
#include "check/thorough/GifLzwCodes.h"

#include <algorithm>
#include <bit>

namespace kestrune {

void GifLzwCodes::Start(int minCodeSize, uint64_t pixelCount) {
    state_ = pixelCount == 0 ? State::Whole : State::Open;
    pixels_ = 0;
    pixelCount_ = pixelCount;
    clear_ = uint32_t{1} << minCodeSize;
    codeBits_ = static_cast<uint32_t>(minCodeSize) + 1;
    nextCode_ = clear_ + 2;
    hasPrevious_ = false;
    surplus_ = false;
    byteAfterWhole_ = false;
    bits_ = 0;
    bitCount_ = 0;
}

void GifLzwCodes::Give(const uint8_t* bytes, size_t count) {
    const auto reading = [&] { return state_ == State::Open || state_ == State::Whole; };
    for (size_t at = 0; at < count && reading(); ++at) {
        if (state_ == State::Whole) {
            if (surplus_) {
                state_ = State::Overrun;
                return;
            }
            byteAfterWhole_ = true;
        }
        bits_ |= uint64_t{bytes[at]} << bitCount_;
        bitCount_ += 8;
        while (bitCount_ >= codeBits_ && reading()) {
            const uint32_t code = static_cast<uint32_t>(bits_) & ((uint32_t{1} << codeBits_) - 1);
            bits_ >>= codeBits_;
            bitCount_ -= codeBits_;
            Follow(code);
        }
    }
}

void GifLzwCodes::Follow(uint32_t code) {
    if (code == clear_) {
        // The trailing zeros of clear_ give back the minimum code size: 256 gives 8, so codes
        // restart at 9 bits.
        codeBits_ = static_cast<uint32_t>(std::countr_zero(clear_)) + 1;
        nextCode_ = clear_ + 2;
        hasPrevious_ = false;
        return;
    }
    if (code == clear_ + 1) {
        if (state_ == State::Open) state_ = State::Ended;
        else state_ = surplus_ ? State::Overrun : State::Closed;
        return;
    }
    if (state_ == State::Whole) {
        if (byteAfterWhole_) state_ = State::Overrun;
        surplus_ = true;
        return;
    }
    // A code may name the entry it is about to make, never one after it.
    const bool known = code < clear_ || (code < nextCode_ && code > clear_ + 1);
    if (!known && !(hasPrevious_ && code == nextCode_)) {
        state_ = State::Damaged;
        return;
    }
    constexpr uint32_t kTableSize = uint32_t{1} << kLargestCodeBits;
    const auto lengthOf = [&](uint32_t entry) -> uint32_t { return entry < clear_ ? 1 : lengths_[entry]; };
    // With a minimum code size of 2, entries start at 6. The second code after a clear makes entry
    // 6, the third makes entry 7, and codes widen from 3 to 4 bits. The entry must be made before
    // the pixels are counted, since code may name that very entry.
    if (hasPrevious_ && nextCode_ < kTableSize) {
        lengths_[nextCode_] = static_cast<uint16_t>(lengthOf(previous_) + 1);
        if (++nextCode_ == (uint32_t{1} << codeBits_) && codeBits_ < kLargestCodeBits) ++codeBits_;
    }
    previous_ = code;
    hasPrevious_ = true;
    pixels_ += lengthOf(code);
    if (pixels_ > pixelCount_) state_ = State::Overrun;
    else if (pixels_ == pixelCount_) state_ = State::Whole;
}

uint8_t GifLzwCodes::Share() const {
    if (pixelCount_ == 0) return 100;
    // An overrun has counted more pixels than the frame has, hence the cap.
    return static_cast<uint8_t>(std::min<uint64_t>(100, pixels_ * 100 / pixelCount_));
}

}  // namespace kestrune
