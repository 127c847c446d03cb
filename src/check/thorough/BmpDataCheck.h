#pragma once

#include "check/Verdict.h"
#include "check/thorough/ForwardReader.h"

namespace kestrune {

// The header's fields, and the pixel array or its RLE stream, which must lie
// within the file and be complete.
Verdict CheckBmpData(ForwardReader& file);

}  // namespace kestrune
