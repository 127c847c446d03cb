#pragma once

#include "check/Verdict.h"
#include "check/thorough/ForwardReader.h"

namespace kestrune {

// The entropy-coded data of every scan of a JPEG's primary image, decoded to
// its Huffman codes only: no inverse transform, no colour, no pixels.
Verdict CheckJpegData(ForwardReader& file);

}  // namespace kestrune
