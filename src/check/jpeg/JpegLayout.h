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
// what is wrong: no end of the image, no image data, a damaged segment before
// the image, a file that ends among those segments, or the missing part; the image is judged before what the file
// declares after it.
//
// What it reads does not grow with the file: the segments before the first
// scan (in one read for a photo's, their headers only past that), the file's
// last 16 KB, at most 1 MB before the first declared part or the file's end,
// a few probes past a long run of fill bytes (after the image or among its
// segments), and the opening of a few
// declared parts, each once, however many a file declares. A file of up to
// 16 KB is read once. A run of fill bytes that begins between two segments
// and that the probes find reaching the file's end is also read, up to what
// follows it or 4 MB far, before the file is called cut.
Verdict JudgeJpegImage(ByteSource& file, int64_t size);

}  // namespace kestrune
