// An MPF segment's index of further images, from its TIFF header on.
#include "check/jpeg/MpfIndex.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto images = kestrune::ReadMpfImages({reinterpret_cast<const char*>(data), size});
    // Each image stands in an entry of 16 bytes of its own: more images than
    // that make the segment's declarations cost more than the segment, and
    // the judge then looks for every one of them in the file.
    constexpr size_t kEntrySize = 16;
    if (images && images->size() > size / kEntrySize) {
        std::fprintf(stderr, "kestrune fuzz: an MPF segment of %zu bytes lists %zu images\n", size, images->size());
        std::abort();
    }
    return 0;
}
