#include "check/thorough/jpeg/EntropyBits.h"

#include <algorithm>

namespace kestrune {

namespace {

uint64_t BigEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
}

bool HoldsFF(uint64_t value) {
    const uint64_t inverted = ~value;
    return ((inverted - 0x0101010101010101ULL) & value & 0x8080808080808080ULL) != 0;
}

}  // namespace

void EntropyBits::Refill() {
    // Most of the time the next 8 bytes hold no FF: they are plain data, and
    // as many of them as fit go in at once.
    if (!atMarker_ && file_->Available() >= 8) {
        const uint64_t next = BigEndian64(file_->Data());
        if (!HoldsFF(next)) {
            const int bytes = (63 - count_) >> 3;
            bits_ |= next >> count_;
            file_->Consume(static_cast<size_t>(bytes));
            count_ += bytes * 8;
            CountZeros(next == 0 ? bytes : 0, bytes);
            return;
        }
    }
    RefillSlowly();
}

void EntropyBits::RefillSlowly() {
    // Byte by byte, the bits below count_ must be zeros.
    bits_ = count_ == 0 ? 0 : bits_ & (~uint64_t{0} << (64 - count_));
    while (count_ <= 56) {
        if (atMarker_) {
            padding_ += 64 - count_;
            count_ = 64;
            break;
        }
        if (file_->Available() < 2 && !file_->Fill(2)) file_->Fill(1);
        const size_t available = file_->Available();
        const uint8_t* data = file_->Data();
        int byte = available == 0 ? -1 : data[0];
        if (byte == 0xFF) {
            const int following = available < 2 ? -1 : data[1];
            if (following == 0xFF) {  // a fill byte before a marker
                file_->Consume(1);
                continue;
            }
            if (following != 0) {
                atMarker_ = true;
                marker_ = following;
                continue;
            }
            file_->Consume(1);  // the stuffed zero
        }
        if (byte < 0) {
            atMarker_ = true;
            marker_ = -1;
            continue;
        }
        file_->Consume(1);
        bits_ |= static_cast<uint64_t>(byte) << (56 - count_);
        count_ += 8;
        CountZeros(byte == 0 ? 1 : 0, 1);
    }
}

void EntropyBits::CountZeros(int zeros, int bytes) {
    if (zeros < bytes) {
        zeroBytes_ = 0;
        return;
    }
    if (zeroBytes_ < kZeroRunBytes && zeroBytes_ + zeros >= kZeroRunBytes) zeroRunSeen_ = true;
    zeroBytes_ = std::min(zeroBytes_ + zeros, kZeroRunBytes);
}

int EntropyBits::DecodeSlow(const HuffmanTable& table) {
    const HuffmanTable::Decoded decoded = table.Slow(static_cast<uint32_t>(bits_ >> 48));
    if (decoded.length == 0) return -1;
    Drop(decoded.length);
    return decoded.symbol;
}

void EntropyBits::Skip(int64_t count) {
    while (count > 0 && !Overrun()) {
        Ensure();
        const int step = static_cast<int>(std::min<int64_t>(count, 32));
        Drop(step);
        count -= step;
    }
}

int64_t EntropyBits::FinishAtMarker(int64_t most) {
    // The bits of a last partial byte are the encoder's padding; whole bytes
    // read ahead are data that decoding did not need.
    int64_t extra = std::max(0, count_ - padding_) / 8;
    bits_ = 0;
    count_ = padding_ = 0;
    while (!atMarker_ && extra <= most) {
        if (file_->Available() < 2 && !file_->Fill(2)) file_->Fill(1);
        const size_t available = file_->Available();
        if (available < 2) {
            marker_ = -1;
            return -1;
        }
        const uint8_t* data = file_->Data();
        if (data[0] != 0xFF || data[1] == 0) {
            extra += 1;
            CountZeros(data[0] == 0 ? 1 : 0, 1);
            file_->Consume(data[0] == 0xFF ? 2 : 1);
        } else if (data[1] == 0xFF) {
            file_->Consume(1);
        } else {
            atMarker_ = true;
            marker_ = data[1];
        }
    }
    if (extra <= most && marker_ < 0) return -1;
    return extra;
}

void EntropyBits::RestartAfterMarker() {
    file_->Consume(2);
    atMarker_ = false;
    marker_ = -1;
    zeroBytes_ = 0;
    zeroRunSeen_ = false;
}

}  // namespace kestrune
