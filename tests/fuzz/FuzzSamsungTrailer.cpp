// A Samsung trailer's directory, read from any file's end.
#include "CostCappedSource.h"
#include "check/jpeg/SamsungTrailer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrune::fuzz::CostCappedSource file({reinterpret_cast<const char*>(data), size});
    kestrune::ReadSamsungTrailer(file, file.Size());
    return 0;
}
