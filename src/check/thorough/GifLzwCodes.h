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
        Whole,     // every pixel came out; what follows is not looked at, as decoders ignore it
        Ended,     // the end code came before the last pixel
        Damaged,   // a code names an entry not yet made
    };

    static constexpr int kLargestCodeBits = 12;

    // Starts a frame of pixelCount pixels whose codes begin at minCodeSize + 1 bits.
    void Start(int minCodeSize, uint64_t pixelCount);
    // Follows the codes in the next bytes of the frame's data.
    void Give(const uint8_t* bytes, size_t count);
    State Now() const { return state_; }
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
    uint64_t bits_ = 0;
    uint32_t bitCount_ = 0;
    // The length of each entry from the first after the end code; below, entries stand for one pixel.
    std::array<uint16_t, 1 << kLargestCodeBits> lengths_;
};

}  // namespace kestrune
