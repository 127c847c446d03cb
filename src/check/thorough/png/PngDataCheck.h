#pragma once

#include "check/Verdict.h"
#include "check/thorough/ForwardReader.h"
#include "check/thorough/png/Inflater.h"

namespace kestrune {

// Every chunk's CRC, the chunks' order, and the image data inflated to exactly
// the size the header and the interlace method imply, with valid filter types.
Verdict CheckPngData(ForwardReader& file, Inflater& inflater);

}  // namespace kestrune
