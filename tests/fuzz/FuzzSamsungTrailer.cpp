// A Samsung trailer's directory, read from any file's end.
#include "CostCappedSource.h"
#include "check/jpeg/SamsungTrailer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrune::fuzz::CostCappedSource file({reinterpret_cast<const char*>(data), size});
    const auto trailer = kestrune::ReadSamsungTrailer(file, file.Size());
    if (!trailer || !trailer->readable) return 0;
    // The judge looks for the blocks where the directory says: inside the file, before the directory.
    for (const kestrune::SamsungTrailer::Block& block : trailer->blocks) {
        if (block.start < 0 || block.start > block.end || block.end > trailer->directory || trailer->directory > file.Size()) {
            std::fprintf(stderr, "kestrune fuzz: a block from %lld to %lld lies outside the file before its directory at %lld\n",
                         static_cast<long long>(block.start), static_cast<long long>(block.end),
                         static_cast<long long>(trailer->directory));
            std::abort();
        }
    }
    return 0;
}
