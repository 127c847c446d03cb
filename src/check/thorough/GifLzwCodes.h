#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrune {

// Follows the LZW codes of one GIF frame and counts the pixels they stand
// for, without producing them: every entry of the code table is known by its
// length alone, so nothing grows with the frame and nothing is cleared per
// frame, which keeps a file of many tiny frames cheap.
class GifLzwCodes {
public:
    enum class State : uint8_t {
        Open,      // more codes are wanted
        Whole,     // every pixel came out; only the end code or the end of the data may follow
        Closed,    // the end code followed the last pixel; what follows it is not looked at
        Ended,     // the end code came before the last pixel
        Damaged,   // a code names an entry not yet made
        Overrun,   // codes yield pixels past the last: the data is not what was encoded
    };

    static constexpr int kLargestCodeBits = 12;

    // Starts a frame of pixelCount pixels whose codes begin at minCodeSize + 1 bits.
    void Start(int minCodeSize, uint64_t pixelCount);
    // Follows the codes in the next bytes of the frame's data.
    void Give(const uint8_t* bytes, size_t count);
    State Now() const { return state_; }
    // Whether the codes so far make the frame exactly, whatever follows.
    bool Complete() const { return state_ == State::Whole || state_ == State::Closed; }
    // The percentage of the frame's pixels before the fault, or so far.
    uint8_t Share() const;

private:
    void Follow(uint32_t code);

    State state_ = State::Open;
    uint64_t pixels_ = 0;
    uint64_t pixelCount_ = 0;
    uint32_t clear_ = 0;
    uint32_t codeBits_ = 0;
    uint32_t nextCode_ = 0;
    uint32_t previous_ = 0;
    bool hasPrevious_ = false;
    // A code past the last pixel made of the last byte's bits only: the
    // padding of a frame without an end code, unless more bytes follow.
    bool surplus_ = false;
    bool byteAfterWhole_ = false;  // a byte came after the one that held the last pixel
    uint64_t bits_ = 0;
    uint32_t bitCount_ = 0;
    // The length of each entry from the first after the end code; below, entries stand for one pixel.
    std::array<uint16_t, 1 << kLargestCodeBits> lengths_;
};

}  // namespace kestrune
