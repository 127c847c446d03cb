// The container directory of any XMP packet.
#include "check/jpeg/XmpContainer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrune::ReadXmpContainer({reinterpret_cast<const char*>(data), size});
    return 0;
}
