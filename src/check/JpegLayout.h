#pragma once

#include "check/Verdict.h"
#include "platform/ByteSource.h"

#include <cstdint>

namespace kestrune {

// Judges a JPEG file that does not end with an end-of-image marker by its
// primary image instead: it passes when the image's markers lead to an end
// within the file and every part the file declares after the image (a
// Samsung trailer's blocks, a motion photo's items, further MPF images) is
// there. Data after the image that nothing declares, such as padding to a
// whole cluster or a maker's block, is left alone. A suspect's verdict names
// what is wrong: no end of the image, no image data, or the missing part.
Verdict JudgeJpegImage(ByteSource& file, int64_t size);

}  // namespace kestrune
