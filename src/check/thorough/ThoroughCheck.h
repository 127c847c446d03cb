#pragma once

#include "check/Verdict.h"
#include "check/thorough/ContentWatch.h"
#include "check/thorough/ThoroughWorkspace.h"
#include "platform/ByteSource.h"

namespace kestrune {

// The version of the judgement below: raised whenever a file may be judged
// otherwise than before, or its image data be told apart otherwise, so that
// what an earlier version found whole is judged again once. 2: a JPEG's
// Adobe segment, its ICC profile and segments of other programs are image data.
inline constexpr int kThoroughCheckVersion = 2;

// Judges a file that the end check passed by its image data: the file is read
// once, front to back, and its image data decoded as far as needed to know
// that the picture is whole, without drawing it. What decoders show whole
// passes; a suspect's verdict says where the picture stops being whole.
// What the image declares costs time and memory only as the file's bytes
// bear it out. The workspace may come from the check of another file.
// A watch, where given, is told of every byte of a file that passes, and of
// where its image data lies.
Verdict CheckImageThoroughly(ByteSource& file, FileFormat format, ThoroughWorkspace& workspace,
                             ContentWatch* watch = nullptr);

}  // namespace kestrune
