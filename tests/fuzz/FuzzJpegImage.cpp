// The JPEG judge on any content, whatever its start and its last bytes.
#include "CostCappedSource.h"
#include "check/jpeg/JpegLayout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrune::fuzz::CostCappedSource file({reinterpret_cast<const char*>(data), size});
    kestrune::JudgeJpegImage(file, file.Size());
    return 0;
}
