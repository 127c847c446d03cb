#include "check/thorough/BitSelect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace kestrune {
namespace {

// The set bit after the first n of bits, found bit by bit from the bottom.
uint64_t ByPosition(uint64_t bits, int n) {
    for (int position = 0; position < 64; ++position) {
        const uint64_t bit = uint64_t{1} << position;
        if ((bits & bit) != 0 && n-- == 0) return bit;
    }
    return 0;
}

struct SelectCase {
    uint64_t bits;
    int n;
    uint64_t expected;
};

TEST(BitSelectTest, FindsTheSetBitAfterTheFirstNOrNone) {
    const SelectCase cases[] = {
        {0, 0, 0},
        {0b1011'0100, 0, 0b100},
        {0b1011'0100, 1, 0b1'0000},
        {0b1011'0100, 3, 0b1000'0000},
        {0b1011'0100, 4, 0},
        {0b1011'0100, 15, 0},
        {~uint64_t{0}, 15, uint64_t{1} << 15},
        {~uint64_t{0}, 63, uint64_t{1} << 63},
        {uint64_t{1} << 63, 0, uint64_t{1} << 63},
        {uint64_t{1} << 63, 1, 0},
    };
    for (const SelectCase& test : cases) {
        EXPECT_EQ(SetBitAfterByLoop(test.bits, test.n), test.expected) << std::hex << test.bits << " n " << test.n;
        EXPECT_EQ(SetBitAfter(test.bits, test.n), test.expected) << std::hex << test.bits << " n " << test.n;
    }
}

// The processor's deposit, where the program uses it, and the loop elsewhere,
// agree with the definition on masks as a refining scan's zero coefficients make them.
TEST(BitSelectTest, BothWaysAgreeOnRandomMasks) {
    std::mt19937_64 random(29);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random() & random() & ~uint64_t{1};
        const int n = static_cast<int>(random() % 16);
        const uint64_t expected = ByPosition(bits, n);
        ASSERT_EQ(SetBitAfter(bits, n), expected) << std::hex << bits << " n " << n;
        ASSERT_EQ(SetBitAfterByLoop(bits, n), expected) << std::hex << bits << " n " << n;
    }
    RecordProperty("pdep", kProcessorDepositsBitsFast ? "used" : "not used");
}

}  // namespace
}  // namespace kestrune
