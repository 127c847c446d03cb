#pragma once

#include "check/Verdict.h"
#include "check/thorough/ForwardReader.h"

#include <cstdint>

namespace kestrune {

// Walks an RLE8 or RLE4 pixel stream through its runs and escapes (end of
// line, end of bitmap, delta, absolute runs) without drawing it: every pixel
// must land inside the picture, and the stream must reach its end or the
// last row. Each pair costs the same whatever it declares, so a small stream
// over a huge picture stays cheap.
Verdict CheckBmpRleStream(ForwardReader& file, uint32_t width, uint32_t height, int bitsPerPixel);

}  // namespace kestrune
