#include "check/thorough/jpeg/ScanDecoder.h"

#include "check/thorough/BitCount.h"
#include "check/thorough/BitSelect.h"

#include <algorithm>
#include <iterator>

namespace kestrune {

namespace {

constexpr int kEndOfImage = 0xD9;
constexpr int kFirstRestart = 0xD0;

// Coefficients from..to as a mask; empty when from is past to.
uint64_t Band(int from, int to) {
    if (from > to) return 0;
    const uint64_t upTo = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
    return upTo & ~((uint64_t{1} << from) - 1);
}

// The DC difference that size bits of value stand for.
int32_t DcDifference(uint32_t value, int size) {
    if (size == 0) return 0;
    value &= (uint32_t{1} << size) - 1;
    return value >> (size - 1) ? static_cast<int32_t>(value) : static_cast<int32_t>(value) - (int32_t{1} << size) + 1;
}

// Adds a block's DC difference to its component's DC; false when the sum is
// one that no encoder makes, within -mostDc..mostDc.
bool AddDc(int32_t& dc, int32_t difference, int32_t mostDc) {
    dc += difference;
    return static_cast<uint32_t>(dc + mostDc) <= 2 * static_cast<uint32_t>(mostDc);
}

// Passes over one AC code of a sequential scan with its value, the slow
// way, from coefficient k on; returns where it leaves k, past
// kEndOfBlock at the end of the block, or -1 at a code or value that
// cannot stand.
int PassAcCode(EntropyBits& bits, const HuffmanTable& ac, int mostAc, int k) {
    const int symbol = bits.Decode(ac);
    if (symbol < 0) return -1;
    const int size = symbol & 15;
    const int run = symbol >> 4;
    if (size != 0) {
        k += run + 1;
        if (k > 64 || size > mostAc) return -1;
        bits.Drop(size);
        return k;
    }
    if (run == 15) return k + 16 > 64 ? -1 : k + 16;
    return k + HuffmanTable::kEndOfBlock;  // decoders take any other run with size 0 as an end of block too
}

// The AC codes of one block of a sequential scan; false at a code or value
// that cannot stand. The slow way works on copies of the bits: bits whose
// address is never taken stay in registers.
bool PassAcCodes(EntropyBits& bits, const HuffmanTable& ac, int mostAc) {
    int k = 1;
    EntropyBits last = bits;
    int lastK = k;
    while (k < 64) {
        bits.Ensure();
        const HuffmanTable::Step step = ac.AcSteps(bits.PeekPair());
        if (step.bits == 0) {
            EntropyBits slow = bits;
            k = PassAcCode(slow, ac, mostAc, k);
            bits = slow;
            if (k < 0) return false;
            continue;
        }
        last = bits;
        lastK = k;
        bits.Drop(step.bits);
        k += step.advance;
    }
    const bool ended = k >= HuffmanTable::kEndOfBlock;
    const int reached = ended ? k - HuffmanTable::kEndOfBlock : k;
    if (reached < 64 || (reached == 64 && !ended)) return true;
    // The last look-up went past the block's end: its first code filled the
    // block, and the second is the next block's, or one of its codes cannot
    // stand. From before it the codes are passed one at a time, so that a
    // fault leaves the bits where a decode code by code leaves them: after
    // the failing code, which may reach past the data's end.
    EntropyBits slow = last;
    k = lastK;
    while (k < 64) {
        slow.Ensure();
        k = PassAcCode(slow, ac, mostAc, k);
        if (k < 0) break;
    }
    bits = slow;
    return k >= 0;
}

// One MCU of a sequential scan, on bits of the caller's own, which the
// compiler keeps in registers.
int64_t SequentialMcu(EntropyBits& bits, int blocksPerMcu, const HuffmanTable* const* dcOfBlock,
                      const HuffmanTable* const* acOfBlock, int32_t* const* dcValueOfBlock, int32_t mostDcValue,
                      int mostDc, int mostAc) {
    for (int block = 0; block < blocksPerMcu; ++block) {
        bits.Ensure();
        const HuffmanTable& dc = *dcOfBlock[block];
        const HuffmanTable::Step dcStep = dc.DcStep(bits.Peek());
        int32_t difference;
        if (dcStep.bits != 0) {
            difference = DcDifference(bits.Take(dcStep.bits), dcStep.advance);
        } else {
            const int size = bits.Decode(dc);
            if (size < 0 || size > mostDc) return -1;
            difference = DcDifference(bits.Take(size), size);
        }
        if (!AddDc(*dcValueOfBlock[block], difference, mostDcValue)) return -1;
        if (!PassAcCodes(bits, *acOfBlock[block], mostAc)) return -1;
    }
    return 1;
}

}  // namespace

ScanDecoder::ScanDecoder(ForwardReader& file, const JpegFrame& frame, const JpegScan& scan,
                         CoefficientHistory& history)
    : source_(file), bits_(source_), frame_(frame), scan_(scan), history_(history), mostDc_(frame.MostDcSize()),
      mostAc_(frame.MostAcSize()), mostDcValue_(std::max(1, frame.MostDc() >> scan.approximationLow)) {
    if (scan.componentCount == 1) {
        const FrameComponent& component = frame.components[scan.components[0].index];
        mcus_ = int64_t{component.blocksWide} * component.blocksHigh;
        blocksPerMcu_ = 1;
        dcOfBlock_[0] = scan.components[0].dc;
        acOfBlock_[0] = scan.components[0].ac;
        dcValueOfBlock_[0] = &dcValues_[0];
        return;
    }
    mcus_ = int64_t{frame.mcusWide} * frame.mcusHigh;
    for (int i = 0; i < scan.componentCount; ++i) {
        const FrameComponent& component = frame.components[scan.components[i].index];
        for (int block = 0; block < component.h * component.v; ++block, ++blocksPerMcu_) {
            dcOfBlock_[blocksPerMcu_] = scan.components[i].dc;
            acOfBlock_[blocksPerMcu_] = scan.components[i].ac;
            dcValueOfBlock_[blocksPerMcu_] = &dcValues_[i];
        }
    }
}

int64_t ScanDecoder::Sequential() {
    EntropyBits bits = bits_;
    const int64_t decoded =
        SequentialMcu(bits, blocksPerMcu_, dcOfBlock_, acOfBlock_, dcValueOfBlock_, mostDcValue_, mostDc_, mostAc_);
    bits_ = bits;
    return decoded;
}

int64_t ScanDecoder::DcFirst() {
    for (int block = 0; block < blocksPerMcu_; ++block) {
        bits_.Ensure();
        const int size = bits_.Decode(*dcOfBlock_[block]);
        if (size < 0 || size > mostDc_) return -1;
        if (!AddDc(*dcValueOfBlock_[block], DcDifference(bits_.Take(size), size), mostDcValue_)) return -1;
    }
    return 1;
}

int64_t ScanDecoder::AcFirst(uint32_t block, int64_t left) {
    // Blocks within a run of ends of band hold nothing of this scan.
    if (eobRun_ > 0) {
        const int64_t skipped = std::min(eobRun_, left);
        eobRun_ -= skipped;
        return skipped;
    }
    EntropyBits bits = bits_;
    const HuffmanTable& ac = *acOfBlock_[0];
    uint64_t added = 0;  // the coefficients this block sets
    bool valid = true;
    for (int k = scan_.spectralStart; k <= scan_.spectralEnd;) {
        bits.Ensure();
        const int symbol = bits.Decode(ac);
        const int size = symbol & 15;
        const int run = symbol >> 4;
        if (symbol < 0) {
            valid = false;
            break;
        }
        if (size != 0) {
            k += run;
            if (k > scan_.spectralEnd || size > mostAc_) {
                valid = false;
                break;
            }
            bits.Drop(size);
            added |= uint64_t{1} << k;
            ++k;
        } else if (run == 15) {
            k += 16;
            if (k > scan_.spectralEnd + 1) {
                valid = false;
                break;
            }
        } else {
            eobRun_ = (int64_t{1} << run) - 1 + bits.Take(run);
            break;
        }
    }
    bits_ = bits;
    if (!valid) return -1;
    return Record(block, added) ? 1 : -1;
}

int64_t ScanDecoder::AcRefine(uint32_t block, int64_t left) {
    const int component = scan_.components[0].index;
    const uint64_t band = Band(scan_.spectralStart, scan_.spectralEnd);
    // In a run of ends of band, each coefficient already nonzero takes one
    // correction bit, and nothing else is coded.
    if (eobRun_ > 0) {
        const int64_t skipped = std::min(eobRun_, left);
        // More correction bits than the rest of the file holds run past its end however many there are.
        ForwardReader& file = source_.File();
        const int64_t bitsLeft = (file.Size() - file.Position()) * 8 + 64;
        bits_.Skip(history_.CountIn(component, block, static_cast<uint32_t>(skipped), band, bitsLeft));
        eobRun_ -= skipped;
        return skipped;
    }
    EntropyBits bits = bits_;
    const HuffmanTable& ac = *acOfBlock_[0];
    const uint64_t before = history_.Of(component, block);
    uint64_t nonzero = before;
    uint64_t ahead = band;  // the coefficients of the band not passed yet
    bool valid = true;
    while (ahead != 0) {
        bits.Ensure();
        const int symbol = bits.Decode(ac);
        const int size = symbol & 15;
        if (symbol < 0 || size > 1) {  // a refining scan adds one bit
            valid = false;
            break;
        }
        bits.Drop(size);  // the new coefficient's sign
        const int run = symbol >> 4;
        if (size == 0 && run != 15) {
            bits.Ensure();
            eobRun_ = (int64_t{1} << run) + bits.Take(run);
            break;
        }
        // Past zero coefficients up to the run's end, at the (run + 1)-th
        // still zero, with a correction bit for each nonzero one on the way.
        const uint64_t stop = SetBitAfter(~nonzero & ahead, run);
        const uint64_t passed = ahead & (stop - 1);
        bits.SkipFew(CountBits(nonzero & passed));
        if (size != 0) {
            if (stop == 0) {
                valid = false;
                break;
            }
            nonzero |= stop;
        }
        ahead &= ~(passed | stop);
    }
    if (valid && eobRun_ > 0) {
        bits.SkipFew(CountBits(nonzero & ahead));
        --eobRun_;
    }
    bits_ = bits;
    if (!valid) return -1;
    return Record(block, nonzero & ~before) ? 1 : -1;
}

bool ScanDecoder::Record(uint32_t block, uint64_t added) {
    if (added == 0 || history_.Add(scan_.components[0].index, block, added)) return true;
    gaveUp_ = true;
    return false;
}

int64_t ScanDecoder::DecodeMcus(int64_t mcu, int64_t left) {
    if (!frame_.progressive) return Sequential();
    if (scan_.spectralStart == 0) {
        if (scan_.approximationHigh == 0) return DcFirst();
        bits_.Skip(blocksPerMcu_);  // one bit of each block's DC
        return 1;
    }
    const uint32_t block = static_cast<uint32_t>(mcu);
    return scan_.approximationHigh == 0 ? AcFirst(block, left) : AcRefine(block, left);
}

Verdict ScanDecoder::Run() {
    int64_t mcu = 0;
    int nextRestart = 0;
    while (true) {
        const int64_t intervalStart = mcu;
        const int64_t intervalEnd =
            scan_.restartInterval == 0 ? mcus_ : std::min<int64_t>(mcus_, mcu + scan_.restartInterval);
        while (mcu < intervalEnd) {
            const int64_t decoded = DecodeMcus(mcu, intervalEnd - mcu);
            if (source_.TakeZeroRun() && zeroRunMcu_ < 0) zeroRunMcu_ = mcu;
            if (gaveUp_) return {};
            if (decoded < 0 || bits_.Overrun()) return Fault(mcu);
            mcu += decoded;
        }
        const int64_t spare = bits_.FinishAtMarker(kSpareBytes);
        if (source_.TakeZeroRun() && zeroRunMcu_ < 0) zeroRunMcu_ = mcu;
        // A file that ends right after the picture's data lacks only its end
        // marker, which the end check judges.
        if (spare < 0) return mcu == mcus_ ? Verdict{} : DamageAt(Finding::DataEndsEarly, Share(mcu));
        // Data left over: the interval holds more than its MCUs, so the fault
        // lies somewhere within it. Only before the image's end do some
        // encoders leave a few bytes.
        if (spare > kSpareBytes || (spare > 0 && source_.Marker() != kEndOfImage)) return Fault(intervalStart);
        if (mcu == mcus_) return {};
        if (source_.Marker() != kFirstRestart + nextRestart) {
            if (source_.Marker() == kEndOfImage) return DamageAt(Finding::DataEndsEarly, Share(mcu));
            return Fault(mcu);
        }
        source_.RestartAfterMarker();
        nextRestart = (nextRestart + 1) % 8;
        eobRun_ = 0;
        std::fill(std::begin(dcValues_), std::end(dcValues_), 0);
        zeroRunMcu_ = -1;
    }
}

Verdict ScanDecoder::Fault(int64_t mcu) {
    // Zeros decode as the shortest codes, often for long: where a run of them
    // began before the fault, or begins right at it, the run is the fault.
    if (zeroRunMcu_ >= 0) return DamageAt(Finding::ZeroData, Share(zeroRunMcu_));
    if (source_.ZerosAhead()) return DamageAt(Finding::ZeroData, Share(mcu));
    // Data that needs more than lies before the image's end stops early.
    if (bits_.Overrun() && (source_.Marker() == kEndOfImage || source_.Marker() < 0))
        return DamageAt(Finding::DataEndsEarly, Share(mcu));
    return DamageAt(Finding::DataDamaged, Share(mcu));
}

uint8_t ScanDecoder::Share(int64_t mcu) const {
    return static_cast<uint8_t>(mcus_ == 0 ? 0 : std::min<int64_t>(100, mcu * 100 / mcus_));
}

}  // namespace kestrune
