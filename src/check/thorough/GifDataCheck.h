#pragma once

#include "check/Verdict.h"
#include "check/thorough/ForwardReader.h"

namespace kestrune {

// The block structure from header to trailer, and each frame's LZW codes,
// which must yield all of its pixels.
Verdict CheckGifData(ForwardReader& file);

}  // namespace kestrune
