#include "FloorWalk.h"

#include "check/ImageEnds.h"
#include "check/ImageMasks.h"
#include "platform/FileServices.h"
#include "platform/FolderSearch.h"
#include "platform/PathText.h"

#include <vector>

namespace kestrune::bench {

namespace {

void Walk(const std::wstring& folder, size_t& suspects) {
    std::vector<std::wstring> subfolders;
    SearchFolder(folder + L"*.*", false, [&](const FoundEntry& entry) {
        if (entry.isFolder) {
            if (entry.name != L"." && entry.name != L"..") subfolders.emplace_back(entry.name);
            return;
        }
        if (MaskIndexOf(entry.name) < 0) return;
        std::wstring path = folder;
        path.append(entry.name);
        if (FileExists(path) && !CheckImageEnds(path)) ++suspects;
    });
    // Entered after the search is closed, so only one search is open at a time.
    for (const std::wstring& name : subfolders) Walk(folder + name + L'\\', suspects);
}

}  // namespace

size_t FloorWalk(const std::wstring& folder) {
    size_t suspects = 0;
    Walk(IncludeTrailingDelimiter(folder), suspects);
    return suspects;
}

}  // namespace kestrune::bench
