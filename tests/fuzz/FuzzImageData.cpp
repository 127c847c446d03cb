// The thorough check of one format's image data on any content, with the
// digest a catalog sums by; the build makes one fuzzer per format, naming it
// in KESTRUNE_FUZZ_FORMAT.
#include "DigestedCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrune;
    fuzz::CheckThoroughlyWithDigest({reinterpret_cast<const char*>(data), size}, FileFormat::KESTRUNE_FUZZ_FORMAT);
    return 0;
}
