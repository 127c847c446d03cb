#pragma once

#include "check/Verdict.h"
#include "check/thorough/PaletteIndices.h"
#include "check/thorough/ForwardReader.h"

#include <cstdint>

namespace kestrune {

// Walks an RLE8 or RLE4 pixel stream through its runs and escapes (end of
// line, end of bitmap, delta, absolute runs) without drawing it: every pixel
// must land inside the picture and name a colour of the palette, and the
// stream must reach its end or the last row. Each pair costs the same
// whatever it declares, so a small stream over a huge picture stays cheap.
// The palette's depth, 8 or 4, is the stream's.
Verdict CheckBmpRleStream(ForwardReader& file, uint32_t width, uint32_t height, const PaletteIndices& palette);

}  // namespace kestrune
