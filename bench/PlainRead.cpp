/*
 * Reads files or whole trees in fixed chunks and discards the data, as a baseline for timing.
 */
#include "PlainRead.h"

#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/FolderSearch.h"
#include "platform/PathText.h"

#include <optional>
#include <vector>

namespace kestrune::bench {

// Reads until a call delivers nothing, so a short read does not end the loop and an empty file
// gives 0.
uint64_t ReadWholeFile(const std::wstring& path) {
    std::optional<File> file = File::TryOpenToRead(path);
    if (!file) throw Error(L"cannot open: " + path);
    std::vector<char> chunk(kPlainReadChunk);
    uint64_t total = 0;
    while (const size_t got = file->Read(chunk.data(), chunk.size())) total += got;
    return total;
}

size_t ReadWholeTree(const std::wstring& folder) {
    const std::wstring prefix = IncludeTrailingDelimiter(folder);
    size_t files = 0;
    std::vector<std::wstring> subfolders;
    SearchFolder(prefix + L"*.*", false, [&](const FoundEntry& entry) {
        if (!entry.isFolder) {
            // A file that cannot be opened throws and ends the whole walk.
            ReadWholeFile(prefix + std::wstring(entry.name));
            ++files;
        } else if (entry.name != L"." && entry.name != L"..") {
            subfolders.push_back(prefix + std::wstring(entry.name));
        }
    });
    // Runs after this folder's own files are read, and adds each subtree's count.
    for (const std::wstring& subfolder : subfolders) files += ReadWholeTree(subfolder);
    return files;
}

}  // namespace kestrune::bench
