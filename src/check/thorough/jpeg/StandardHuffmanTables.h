#pragma once

#include "check/thorough/jpeg/HuffmanTable.h"

namespace kestrune {

// The tables of the JPEG standard's examples, which decoders take for a
// Huffman-coded frame whose table slots 0 and 1 no DHT segment fills, as
// Motion-JPEG frames are written: slot 0 the luminance tables, slot 1 the
// chrominance ones.
void DefineStandardTable(HuffmanTable& table, bool dc, int slot);

}  // namespace kestrune
