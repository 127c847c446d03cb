#pragma once

#include "check/thorough/jpeg/HuffmanTable.h"

#include <cstdint>

namespace kestrune {

// A frame's components as its scans lay out their blocks.
struct FrameComponent {
    int id = 0;
    int h = 1, v = 1;  // sampling factors
    int quantTable = 0;
    // The component's own blocks, as a scan of it alone visits them.
    uint32_t blocksWide = 0, blocksHigh = 0;
};

// The frame header of a Huffman-coded DCT image.
struct JpegFrame {
    static constexpr int kMostComponents = 4;

    bool progressive = false;
    int precision = 8;
    uint32_t width = 0, height = 0;
    int componentCount = 0;
    FrameComponent components[kMostComponents];
    // MCUs of a scan of several components.
    uint32_t mcusWide = 0, mcusHigh = 0;

    // The largest size category a DC difference and an AC coefficient may have.
    int MostDcSize() const { return precision == 12 ? 15 : 11; }
    int MostAcSize() const { return precision == 12 ? 14 : 10; }
    // The largest DC coefficient an encoder makes, in magnitude: the mean of
    // a block's samples, centred on zero, times 8.
    int32_t MostDc() const { return int32_t{1} << (precision + 2); }
};

// One scan's header, with the tables it decodes by; none of a kind it does not use.
struct JpegScan {
    struct Component {
        int index = 0;  // in the frame
        const HuffmanTable* dc = nullptr;
        const HuffmanTable* ac = nullptr;
    };
    int componentCount = 0;
    Component components[JpegFrame::kMostComponents];
    int spectralStart = 0, spectralEnd = 63;
    int approximationHigh = 0, approximationLow = 0;
    uint32_t restartInterval = 0;  // MCUs between restart markers, 0 for none
};

}  // namespace kestrune
