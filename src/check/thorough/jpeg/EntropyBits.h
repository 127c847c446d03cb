#pragma once

#include "check/thorough/ForwardReader.h"
#include "check/thorough/ZeroRun.h"
#include "check/thorough/jpeg/HuffmanTable.h"

#include <cstdint>
#include <cstring>

namespace kestrune {

// Where a scan's entropy-coded bits come from: the bytes of a ForwardReader,
// stuffed FF 00 bytes taken as FF, fill bytes before a marker skipped. At a
// marker the data is taken to go on with zero bits, as decoders take it, and
// the bits added so are counted, so that using any of them shows.
class EntropySource {
public:
    explicit EntropySource(ForwardReader& file) : file_(file) {}

    ForwardReader& File() { return file_; }
    bool AtMarker() const { return atMarker_; }
    // The marker's code where the data stopped; -1 for the file's end.
    int Marker() const { return marker_; }
    // Zero bits added past the data's end.
    int Padding() const { return padding_; }

    // Tops up bits, holding count valid bits at the top, to more than 56
    // bits, byte by byte; returns the new bits and their count.
    struct Window {
        uint64_t bits;
        int count;
    };
    Window RefillSlowly(uint64_t bits, int count);
    // Ends the data of a restart interval or a scan, with dataBits bits of
    // data read ahead and not decoded: counts the whole bytes of data up to
    // the next marker (at most a few more than most), or -1 when the file
    // ends first. The reader then stands at the marker.
    int64_t FinishAtMarker(int dataBits, int64_t most);
    // Moves past the marker at which the data stopped.
    void RestartAfterMarker();

    // Counts zero bytes just read: zeros of the last bytes read.
    void CountZeros(int zeros, int bytes) {
        if (zeros < bytes) {
            zeroBytes_ = 0;
            return;
        }
        constexpr int kRun = static_cast<int>(kZeroRunBytes);
        if (zeroBytes_ < kRun && zeroBytes_ + zeros >= kRun) zeroRunSeen_ = true;
        zeroBytes_ = zeroBytes_ + zeros < kRun ? zeroBytes_ + zeros : kRun;
    }
    // Whether the bytes about to be read are a run of zero bytes, long enough
    // not to be image data.
    bool ZerosAhead() { return !atMarker_ && kestrune::ZerosAhead(file_); }
    // Whether a run of zero bytes, long enough not to be image data, began
    // since the last call; reading runs ahead of decoding by a few bytes only.
    bool TakeZeroRun() {
        const bool seen = zeroRunSeen_;
        zeroRunSeen_ = false;
        return seen;
    }

private:
    ForwardReader& file_;
    int padding_ = 0;
    bool atMarker_ = false;
    int marker_ = -1;
    int zeroBytes_ = 0;  // zero bytes in a row just read
    bool zeroRunSeen_ = false;
};

// The next bits of a scan in a 64-bit buffer, first at the top. It is small
// and copied freely: a decoding loop works on a copy of its own, which the
// compiler keeps in registers, and hands it back.
class EntropyBits {
public:
    explicit EntropyBits(EntropySource& source) : source_(&source) {}

    // At least 32 bits in the buffer; callers ensure that before each code
    // and its value bits, which take at most 31.
    void Ensure() {
        if (count_ < 32) Refill();
    }
    // The next kFastBits bits, for a table's look-up.
    uint32_t Peek() const { return static_cast<uint32_t>(bits_ >> (64 - HuffmanTable::kFastBits)); }
    // The next kPairBits bits, for the look-up of two codes.
    uint32_t PeekPair() const { return static_cast<uint32_t>(bits_ >> (64 - HuffmanTable::kPairBits)); }
    // The next symbol of table, its code consumed; -1 when no code of table
    // begins here.
    int Decode(const HuffmanTable& table) {
        const uint16_t entry = table.Fast(Peek());
        if (entry != 0) {
            Drop(entry >> 8);
            return entry & 0xFF;
        }
        const HuffmanTable::Decoded decoded = table.Slow(static_cast<uint32_t>(bits_ >> 48));
        if (decoded.length == 0) return -1;
        Drop(decoded.length);
        return decoded.symbol;
    }
    void Drop(int count) {
        bits_ <<= count;
        count_ -= count;
    }
    // The next count bits (0..32) as a number.
    uint32_t Take(int count) {
        const uint32_t value = count == 0 ? 0 : static_cast<uint32_t>(bits_ >> (64 - count));
        Drop(count);
        return value;
    }
    // Consumes count bits, fewer than 64: most often they are in the buffer.
    void SkipFew(int count) {
        if (count <= count_) Drop(count);
        else Skip(count);
    }
    // Consumes count bits, any number; past the data's end no more than show it.
    void Skip(int64_t count) {
        while (count > 0 && !Overrun()) {
            Ensure();
            const int step = count < 32 ? static_cast<int>(count) : 32;
            Drop(step);
            count -= step;
        }
    }

    // Whether decoding has used bits past the data, at a marker or the file's end.
    bool Overrun() const { return count_ < source_->Padding(); }
    // See EntropySource::FinishAtMarker; the bits read ahead are given back.
    int64_t FinishAtMarker(int64_t most);

private:
    void Refill() {
        // Most of the time the next 8 bytes hold no FF: they are plain data,
        // and as many of them as fit go in at once.
        ForwardReader& file = source_->File();
        if (!source_->AtMarker() && file.Available() >= 8) {
            uint64_t next;
            std::memcpy(&next, file.Data(), 8);
            next = __builtin_bswap64(next);
            if (((~next - 0x0101010101010101ULL) & next & 0x8080808080808080ULL) == 0) {
                const int bytes = (63 - count_) >> 3;
                bits_ |= next >> count_;
                file.Consume(static_cast<size_t>(bytes));
                count_ += bytes * 8;
                source_->CountZeros(next == 0 ? bytes : 0, bytes);
                return;
            }
        }
        const EntropySource::Window window = source_->RefillSlowly(bits_, count_);
        bits_ = window.bits;
        count_ = window.count;
    }

    EntropySource* source_;
    uint64_t bits_ = 0;  // below count_ only bits of the data that follow
    int count_ = 0;      // valid bits in bits_, zero bits added past the data's end included
};

}  // namespace kestrune
