#pragma once

#include <cstdint>

namespace kestrune {

// One Huffman table of a DHT segment, laid out for decoding: codes of up to
// kFastBits bits are found by one look-up of the next kFastBits bits; longer
// ones by their canonical limits per length.
class HuffmanTable {
public:
    static constexpr int kFastBits = 10;
    // Bits of the look-up that passes over two AC codes at once.
    static constexpr int kPairBits = 12;

    // counts: how many codes of each length 1..16; symbols: the symbols in
    // code order. False when the counts do not form a prefix code.
    // A table defined as the last one laid out in it is taken as it stands:
    // files from one camera or encoder bring the same tables again and again.
    bool Define(const uint8_t (&counts)[16], const uint8_t* symbols, int symbolCount);
    bool Defined() const { return defined_; }
    // Undefined again; Define lays every look-up out anew.
    void Forget() { defined_ = false; }

    // The look-up for the next kFastBits bits: the symbol in the low byte and
    // the code's length above it, or 0 when the code is longer or invalid.
    uint16_t Fast(uint32_t nextBits) const { return fast_[nextBits]; }
    // How a sequential scan passes over the codes that begin the next bits,
    // their values included: bits, how many to pass (0 where the code is
    // longer than the look-up, invalid, or its value larger than an 8-bit
    // image's), and advance, how far they move through the block. An AC
    // code moves by its run plus one (16 for a run of 16 zeros), and by
    // kEndOfBlock at the end of the block; a DC code's advance is the size
    // of its value, which ends the bits.
    struct Step {
        uint8_t bits;
        uint8_t advance;
    };
    static constexpr uint8_t kEndOfBlock = 128;
    // AC codes of the next kPairBits bits: two at once where both lie within
    // them and the first does not end the block, else one. Where the two go
    // past the block's end (the first fills it to its last coefficient and
    // the second is the next block's, or the second runs past it), the
    // caller passes over them again one at a time.
    Step AcSteps(uint32_t nextBits) const { return acSteps_[nextBits]; }
    // The DC code of the next kFastBits bits.
    Step DcStep(uint32_t nextBits) const { return dcSteps_[nextBits]; }
    // The symbol whose code begins the next 16 bits and its length; length 0
    // when no code of this table begins them.
    struct Decoded {
        int symbol;
        int length;
    };
    Decoded Slow(uint32_t next16Bits) const;

private:
    // Lays the look-ups out for a new definition.
    bool LayOut(const uint8_t (&counts)[16], const uint8_t* symbols, int symbolCount);
    void LayOutAcSteps();
    // One AC code at the start of the next kPairBits bits as a step, with
    // its code's length; bits 0 where it is no step.
    Step AcStep(uint32_t nextBits, int& codeLength) const;

    bool defined_ = false;
    // The definition laid out in the look-ups, when one is.
    bool laidOut_ = false;
    uint8_t counts_[16] = {};
    int symbolCount_ = 0;
    uint16_t fast_[1 << kFastBits] = {};
    Step dcSteps_[1 << kFastBits] = {};
    Step acSteps_[1 << kPairBits] = {};
    // For each length, one past the last code of that length, aligned to 16
    // bits; and what to add to a code of that length to get its symbol index.
    uint32_t limit_[17] = {};
    int offset_[17] = {};
    uint8_t symbols_[256] = {};
};

}  // namespace kestrune
