// The thorough check of a JPEG's image data on any content, whatever its
// segments, tables and scans declare.
#include "CostCappedSource.h"
#include "check/thorough/ThoroughCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrune::fuzz::CostCappedSource file({reinterpret_cast<const char*>(data), size});
    kestrune::ThoroughWorkspace workspace;
    kestrune::CheckImageThoroughly(file, kestrune::FileFormat::Jpeg, workspace);
    return 0;
}
