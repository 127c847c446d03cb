#pragma once

#include "check/thorough/jpeg/HuffmanTable.h"

namespace kestrune {

// The Huffman tables a JPEG's scans decode by, in their slots. They take some
// 120 KB, more than many a small file's image data: a thread that checks file
// after file keeps one set and empties it for each file instead of making it
// anew, and a file that brings the tables of the file before finds them laid out.
struct JpegTables {
    HuffmanTable dc[4];
    HuffmanTable ac[4];

    // Every slot empty, as at the start of a file.
    void Forget() {
        for (HuffmanTable& table : dc) table.Forget();
        for (HuffmanTable& table : ac) table.Forget();
    }
};

}  // namespace kestrune
