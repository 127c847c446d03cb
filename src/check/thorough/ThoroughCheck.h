#pragma once

#include "check/Verdict.h"
#include "check/thorough/ThoroughWorkspace.h"
#include "platform/ByteSource.h"

namespace kestrune {

// Judges a file that the end check passed by its image data: the file is read
// once, front to back, and its image data decoded as far as needed to know
// that the picture is whole, without drawing it. What decoders show whole
// passes; a suspect's verdict says where the picture stops being whole.
// What the image declares costs time and memory only as the file's bytes
// bear it out. The workspace may come from the check of another file.
Verdict CheckImageThoroughly(ByteSource& file, FileFormat format, ThoroughWorkspace& workspace);

}  // namespace kestrune
