#pragma once

#include "check/Verdict.h"
#include "check/thorough/jpeg/CoefficientHistory.h"
#include "check/thorough/jpeg/EntropyBits.h"
#include "check/thorough/jpeg/JpegFrame.h"

#include <cstdint>

namespace kestrune {

// Decodes one scan's entropy-coded data, Huffman codes and the sizes of
// their values only, MCU by MCU and restart interval by restart interval,
// and leaves the reader at the marker after it. The share of a fault is
// that of the scan's MCUs before it: in a progressive image each scan
// covers the whole picture, so it says where in the picture the damage lies.
class ScanDecoder {
public:
    ScanDecoder(ForwardReader& file, const JpegFrame& frame, const JpegScan& scan, CoefficientHistory& history);

    Verdict Run();
    // Whether the history grew beyond its bound, so that the file is beyond judging.
    bool GaveUp() const { return gaveUp_; }

private:
    // Whole bytes of data the last scan may hold beyond its last MCU before
    // the image's end, as some encoders leave them.
    static constexpr int64_t kSpareBytes = 16;

    // Each decodes from MCU mcu on, at most left MCUs, and returns how many
    // it decoded, or -1 at a code or value that cannot stand.
    int64_t Sequential();
    int64_t DcFirst();
    int64_t AcFirst(uint32_t block, int64_t left);
    int64_t AcRefine(uint32_t block, int64_t left);
    int64_t DecodeMcus(int64_t mcu, int64_t left);
    // Marks the coefficients a block set nonzero; false when the history is full.
    bool Record(uint32_t block, uint64_t added);

    Verdict Fault(int64_t mcu);
    uint8_t Share(int64_t mcu) const;

    EntropySource source_;
    EntropyBits bits_;
    const JpegFrame& frame_;
    const JpegScan& scan_;
    CoefficientHistory& history_;
    int64_t mcus_ = 0;
    // The tables of each block of an MCU, in order.
    int blocksPerMcu_ = 0;
    const HuffmanTable* dcOfBlock_[10] = {};
    const HuffmanTable* acOfBlock_[10] = {};
    // Each block's component's DC value so far, which decoders find by
    // adding up differences; restarts set it to 0.
    int32_t* dcValueOfBlock_[10] = {};
    int32_t dcValues_[JpegFrame::kMostComponents] = {};
    int mostDc_, mostAc_;
    // The largest DC value in magnitude, shifted as the scan codes it: a
    // shift rounds down, so -1 stands for the smallest values at any shift.
    int32_t mostDcValue_;
    int64_t eobRun_ = 0;
    int64_t zeroRunMcu_ = -1;  // where a run of zero bytes began in this restart interval
    bool gaveUp_ = false;
};

}  // namespace kestrune
