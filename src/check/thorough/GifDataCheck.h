#pragma once

#include "check/Verdict.h"
#include "check/thorough/ForwardReader.h"

namespace kestrune {

// The block structure from header to trailer, a screen and frames of some
// area, and each frame's LZW codes, which must yield exactly its pixels,
// followed by the end code or the end of its data.
Verdict CheckGifData(ForwardReader& file);

}  // namespace kestrune
