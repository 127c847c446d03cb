// The container directory of any XMP packet.
#include "check/jpeg/XmpContainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kestrune::XmpContainer container = kestrune::ReadXmpContainer({reinterpret_cast<const char*>(data), size});
    // An item is a list entry, which takes a tag of at least four bytes ("<li>").
    constexpr size_t kShortestItem = 4;
    if (container.items.size() > size / kShortestItem) {
        std::fprintf(stderr, "kestrune fuzz: an XMP packet of %zu bytes declares %zu items\n", size, container.items.size());
        std::abort();
    }
    return 0;
}
