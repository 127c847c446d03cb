#pragma once

#include "check/thorough/png/Inflater.h"
#include "check/thorough/png/PngLayout.h"
#include "check/thorough/png/PngPaletteRows.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrune {

// The image data of a PNG, given as its IDAT chunks come: inflated through a
// small buffer used again and again, its rows counted against the layout and
// each row's filter type checked; nothing of the pixels is kept. Inflating
// costs time in proportion to what comes out, which deflate bounds at about
// a thousand times what goes in, and memory not at all in proportion to what
// the header declares.
class PngImageData {
public:
    enum class State : uint8_t {
        Open,             // more data is wanted
        Whole,            // every row came out, and the stream ended or may end here
        Damaged,          // the stream cannot be inflated, or a row has an unknown filter type
        ChecksumDiffers,  // every row came out, but not what was compressed: the Adler-32 differs
        EndsEarly,        // the stream ended before its last row
        OutsidePalette,   // a pixel of a palette image names a colour past its palette
    };

    PngImageData(const PngLayout& layout, Inflater& inflater);
    // Checks each pixel of a palette image's rows against a palette of
    // colours, where it leaves values of bitDepth bits without a colour.
    void CheckPalette(int bitDepth, uint32_t colours);
    PngImageData(const PngImageData&) = delete;
    PngImageData& operator=(const PngImageData&) = delete;

    // Inflates the next bytes of the stream; after the first fault or the
    // stream's end, what follows is not looked at.
    void Give(const uint8_t* bytes, size_t count);
    // The state once the IDAT chunks have ended.
    State Finish();
    State Now() const { return state_; }
    // The percentage of the image's bytes in whole rows before the fault, or so far.
    uint8_t Share() const;

private:
    bool Complete() const { return pass_ == layout_.passCount; }
    // Counts the rows in bytes that came out; false, with the state set, at
    // an unknown filter type or a pixel past the palette.
    bool CountRows(const uint8_t* bytes, size_t count);
    // Keeps the last four bytes inflate took: at the stream's end, its Adler-32.
    void NoteTaken(const uint8_t* from, const uint8_t* to);
    void StreamEnded();
    void StreamFailed();

    PngLayout layout_;
    Inflater& inflater_;
    z_stream& stream_;
    State state_ = State::Open;
    int pass_ = 0;
    uint64_t row_ = 0;            // in the pass
    uint64_t inRow_ = 0;          // bytes of the row so far
    uint64_t bytesInWholeRows_ = 0;
    // zlib is told not to sum what comes out: Adler32 does it faster.
    uint32_t adler_ = 1;
    uint32_t lastTaken_ = 0;
    std::unique_ptr<PngPaletteRows> paletteRows_;
};

}  // namespace kestrune
