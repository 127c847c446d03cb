// An MPF segment's index of further images, from its TIFF header on.
#include "check/jpeg/MpfIndex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrune::ReadMpfImages({reinterpret_cast<const char*>(data), size});
    return 0;
}
