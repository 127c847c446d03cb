#include "FloorWalk.h"

#include "check/run/ImageMasks.h"
#include "platform/FileServices.h"
#include "platform/FolderSearch.h"
#include "platform/PathText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune::bench {

namespace {

// The reads of the end check per mask, in the order of kImageMasks: the bytes
// at the start of the format, and for every format but BMP the last two bytes.
// Fixed here, so the floor stays this work whatever the check itself does.
struct EndCheckReads {
    size_t startBytes;
    bool lastTwo;
};
constexpr std::array<EndCheckReads, kImageMasks.size()> kReads = {{{3, true}, {3, true}, {6, true}, {4, true},
                                                                   {2, false}}};

// One open, the reads, the close; true when the file could be opened.
bool OpenAndRead(const std::wstring& path, const EndCheckReads& reads) {
    std::optional<File> file = File::TryOpenToRead(path);
    if (!file) {
        // As the program, which asks whether the file is there only when it cannot open it.
        FileExists(path);
        return false;
    }
    std::array<uint8_t, 6> bytes{};
    file->Read(bytes.data(), reads.startBytes);
    if (reads.lastTwo) {
        file->Seek(file->Size() - 2);
        file->Read(bytes.data(), 2);
    }
    return true;
}

void Walk(const std::wstring& folder, size_t& read) {
    std::vector<std::wstring> subfolders;
    SearchFolder(folder + L"*.*", false, [&](const FoundEntry& entry) {
        if (entry.isFolder) {
            if (entry.name != L"." && entry.name != L"..") subfolders.emplace_back(entry.name);
            return;
        }
        const int mask = MaskIndexOf(entry.name);
        if (mask < 0) return;
        std::wstring path = folder;
        path.append(entry.name);
        if (OpenAndRead(path, kReads[static_cast<size_t>(mask)])) ++read;
    });
    // Entered after the search is closed, so only one search is open at a time.
    for (const std::wstring& name : subfolders) Walk(folder + name + L'\\', read);
}

}  // namespace

bool FloorRead(const std::wstring& path) {
    const int mask = MaskIndexOf(path);
    return mask >= 0 && OpenAndRead(path, kReads[static_cast<size_t>(mask)]);
}

size_t FloorWalk(const std::wstring& folder) {
    size_t read = 0;
    Walk(IncludeTrailingDelimiter(folder), read);
    return read;
}

}  // namespace kestrune::bench
