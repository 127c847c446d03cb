#pragma once

#include "check/thorough/PaletteIndices.h"
#include "check/thorough/png/PngLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrune {

// The rows of a palette PNG as inflate gives them, unfiltered one by one so
// that each pixel can be checked against the palette. Only the row before
// is kept; it grows only as the rows' bytes come.
class PngPaletteRows {
public:
    // Rows wider than this are not checked: no picture is that wide, and a
    // header that says so must not cost memory the file's bytes do not bear.
    static constexpr uint64_t kWidestRow = uint64_t{1} << 20;

    PngPaletteRows(int bitDepth, uint32_t colours);

    // Whether a palette of colours leaves some of the values of bitDepth
    // bits without a colour: only then are the rows looked at.
    static bool Needed(int bitDepth, uint32_t colours);

    // Takes the next bytes of a row, its filter type byte first.
    void Take(const uint8_t* bytes, size_t count);
    // The row taken is complete: unfilters it and checks its pixels; false
    // when one names a colour past the palette.
    bool RowEnds(const PngPass& pass, bool firstOfPass);

private:
    void Unfilter(uint8_t filterType);

    PaletteIndices palette_;
    std::vector<uint8_t> row_;       // the filter type byte, then the row's bytes
    std::vector<uint8_t> previous_;  // the row before, unfiltered, without its filter type byte
};

}  // namespace kestrune
