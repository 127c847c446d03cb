// The end check on any content: the first byte picks the format the file is
// judged as, the rest is the file.
#include "CostCappedSource.h"
#include "check/ImageContent.h"

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrune;
    if (size == 0) return 0;
    constexpr std::array kFormats = {FileFormat::Jpeg, FileFormat::Gif, FileFormat::Png, FileFormat::Bmp};
    const FileFormat format = kFormats[data[0] % kFormats.size()];
    fuzz::CostCappedSource file({reinterpret_cast<const char*>(data) + 1, size - 1});
    JudgeImageContent(file, format);
    return 0;
}
