// The format a file's first bytes name.
#include "check/FormatSniff.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrune::SniffFormat({reinterpret_cast<const char*>(data), size});
    return 0;
}
