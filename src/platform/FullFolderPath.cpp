#include "platform/FullFolderPath.h"

#include "platform/PathText.h"
#include "platform/SystemPath.h"
#include "platform/UniqueHandle.h"

#include <windows.h>

#include <optional>

namespace kestrune {

namespace {

// The length of a full path's root, "X:\" or "\\server\share\"; 0 for any other form.
size_t RootLength(const std::wstring& full) {
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return 3;
    if (!full.starts_with(L"\\\\") || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return 0;
    const size_t server = full.find(L'\\', 2);
    if (server == std::wstring::npos || server == 2) return 0;
    const size_t share = full.find(L'\\', server + 1);
    if (share == std::wstring::npos || share == server + 1) return 0;
    return share + 1;
}

// The name of the folder at path as the file system keeps it; nothing where
// there is no folder. A folder search for the name alone finds it by its
// long name or its short one and gives the long one.
std::optional<std::wstring> StoredFolderName(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    const FindHandle search(
        FindFirstFileExW(SystemPath(path).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!search.Valid() || !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    return std::wstring(data.cFileName);
}

std::optional<std::wstring> Spelled(const std::wstring& folderText) {
    // A bare drive "d:" means its root, as in the folder field, not its current folder.
    const std::optional<std::wstring> full = FullPathName(IncludeTrailingDelimiter(folderText));
    if (!full) return std::nullopt;
    const size_t root = RootLength(*full);
    if (root == 0) return std::nullopt;
    std::wstring spelled = full->substr(0, root);
    if (spelled[1] == L':') spelled.replace(0, 1, UpperAscii(spelled.substr(0, 1)));
    for (size_t from = root; from < full->size();) {
        size_t end = full->find(L'\\', from);
        if (end == std::wstring::npos) end = full->size();
        const std::wstring name = full->substr(from, end - from);
        from = end + 1;
        if (name.empty()) continue;  // a doubled "\"
        // Wildcards name no folder, and a search would take them as a pattern.
        if (name.find_first_of(L"*?<>\"") != std::wstring::npos) return std::nullopt;
        const std::optional<std::wstring> stored = StoredFolderName(spelled + name);
        if (!stored) return std::nullopt;
        spelled += *stored;
        spelled += L'\\';
    }
    return spelled;
}

}  // namespace

std::wstring FullFolderPath(const std::wstring& folderText) {
    return Spelled(folderText).value_or(IncludeTrailingDelimiter(folderText));
}

}  // namespace kestrune
