// The thorough check of one format's image data on any content; the build
// makes one fuzzer per format, naming it in KESTRUNE_FUZZ_FORMAT.
#include "CostCappedSource.h"
#include "check/thorough/ThoroughCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrune;
    fuzz::CostCappedSource file({reinterpret_cast<const char*>(data), size});
    ThoroughWorkspace workspace;
    CheckImageThoroughly(file, FileFormat::KESTRUNE_FUZZ_FORMAT, workspace);
    return 0;
}
