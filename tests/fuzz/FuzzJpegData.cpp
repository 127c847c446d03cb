// The thorough check of a JPEG's image data on any content, whatever its
// segments, tables and scans declare, with the digest a catalog sums by.
#include "DigestedCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrune::fuzz::CheckThoroughlyWithDigest({reinterpret_cast<const char*>(data), size}, kestrune::FileFormat::Jpeg);
    return 0;
}
