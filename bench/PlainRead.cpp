#include "PlainRead.h"

#include "check/jpeg/ChunkedReader.h"
#include "platform/Error.h"
#include "platform/FileServices.h"

#include <optional>
#include <vector>

namespace kestrune::bench {

uint64_t ReadWholeFile(const std::wstring& path) {
    std::optional<File> file = File::TryOpenToRead(path);
    if (!file) throw Error(L"cannot open: " + path);
    std::vector<char> chunk(ChunkedReader::kLargestChunk);
    uint64_t total = 0;
    while (const size_t got = file->Read(chunk.data(), chunk.size())) total += got;
    return total;
}

}  // namespace kestrune::bench
