#pragma once

#include "check/Verdict.h"
#include "check/thorough/ForwardReader.h"
#include "check/thorough/jpeg/CoefficientHistory.h"
#include "check/thorough/jpeg/JpegTables.h"

namespace kestrune {

// The entropy-coded data of every scan of a JPEG's primary image, decoded to
// its Huffman codes only: no inverse transform, no colour, no pixels. The
// tables need not be empty: the file's own tables are defined in them; the
// history is emptied before and after.
Verdict CheckJpegData(ForwardReader& file, JpegTables& tables, CoefficientHistory& history);

}  // namespace kestrune
