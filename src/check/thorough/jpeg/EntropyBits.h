#pragma once

#include "check/thorough/ForwardReader.h"
#include "check/thorough/jpeg/HuffmanTable.h"

#include <cstdint>

namespace kestrune {

// The bits of a scan's entropy-coded data, read ahead into a 64-bit buffer
// from a ForwardReader: stuffed FF 00 bytes are taken as FF, fill bytes
// before a marker are skipped, and at a marker the data is taken to go on
// with zero bits, as decoders take it, while Overrun() tells whether decoding
// has used any of them. It is small and copied freely: the decoding loops
// work on a copy of their own, which the compiler keeps in registers.
class EntropyBits {
public:
    explicit EntropyBits(ForwardReader& file) : file_(&file) {}

    // At least 32 bits in the buffer; callers ensure that before each code
    // and its value bits, which take at most 31.
    void Ensure() {
        if (count_ < 32) Refill();
    }
    // The next symbol of table, its code consumed; -1 when no code of table
    // begins here.
    int Decode(const HuffmanTable& table) {
        const uint16_t entry = table.Fast(static_cast<uint32_t>(bits_ >> (64 - HuffmanTable::kFastBits)));
        if (entry != 0) {
            Drop(entry >> 8);
            return entry & 0xFF;
        }
        return DecodeSlow(table);
    }
    void Drop(int count) {
        bits_ <<= count;
        count_ -= count;
    }
    // The next count bits (0..16) as a number.
    uint32_t Take(int count) {
        const uint32_t value = count == 0 ? 0 : static_cast<uint32_t>(bits_ >> (64 - count));
        Drop(count);
        return value;
    }
    // Consumes count bits, any number.
    void Skip(int64_t count);

    // Whether decoding has used bits past the data, at a marker or the file's end.
    bool Overrun() const { return count_ < padding_; }
    // Ends the data of a restart interval or a scan: the bits read ahead are
    // given back and the bytes up to the next marker counted. Returns the
    // number of whole bytes of data that decoding left, or -1 when the file
    // ends first; most bounds the count. The reader then stands at the marker.
    int64_t FinishAtMarker(int64_t most);
    // The marker's code where FinishAtMarker stopped, or where the data ran
    // out (-1 for the file's end).
    int Marker() const { return marker_; }
    bool AtMarker() const { return atMarker_; }
    // Moves past the marker at which the data stopped and starts afresh.
    void RestartAfterMarker();

    // Whether a run of zero bytes, long enough not to be image data, began
    // since the last call; reading runs ahead of decoding by a few bytes only.
    bool TakeZeroRun() {
        const bool seen = zeroRunSeen_;
        zeroRunSeen_ = false;
        return seen;
    }

private:
    static constexpr int kZeroRunBytes = 32;

    void Refill();
    void RefillSlowly();
    int DecodeSlow(const HuffmanTable& table);
    void CountZeros(int zeros, int bytes);

    ForwardReader* file_;
    uint64_t bits_ = 0;  // the next bits, first at the top; below count_ only bits of the data that follow
    int count_ = 0;      // valid bits in bits_, the padding included
    int padding_ = 0;    // zero bits added at the bottom past the data
    bool atMarker_ = false;
    int marker_ = -1;
    int zeroBytes_ = 0;  // zero bytes in a row just read
    bool zeroRunSeen_ = false;
};

}  // namespace kestrune
