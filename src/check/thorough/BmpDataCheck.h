#pragma once

#include "check/Verdict.h"
#include "check/thorough/ForwardReader.h"
#include "check/thorough/ThoroughWorkspace.h"

namespace kestrune {

// The header's fields, and the pixel array or its RLE stream, which must lie
// within the file and be complete, each pixel naming a colour of the palette
// where it has one. A JPEG or PNG as the pixel data is judged as such, read
// from source, the file that file reads, in the workspace that file reads
// with: the BMP's own reading ends where that check begins. Variants decoders
// show that the check does not follow pass unjudged.
Verdict CheckBmpData(ForwardReader& file, ByteSource& source, ThoroughWorkspace& workspace);

}  // namespace kestrune
