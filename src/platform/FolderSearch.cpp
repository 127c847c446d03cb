/*
 * Runs one Win32 folder search from its first entry to its last and hands entries to a callback as
 * they come. The search handle is owned by a local, so it closes on each way out, also when the
 * callback throws.
 */
#include "platform/FolderSearch.h"

#include "platform/SystemPath.h"
#include "platform/UniqueHandle.h"

#include <windows.h>

namespace kestrune {

namespace {

// Finding nothing and running out of entries are normal ends and become 0; a missing folder
// (ERROR_PATH_NOT_FOUND) passes through as an error.
unsigned long SearchError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? 0 : error; }

}  // namespace

unsigned long SearchFolder(const std::wstring& pattern, bool skipFolders,
                           const std::function<void(const FoundEntry&)>& visit) {
    WIN32_FIND_DATAW data;
    FindHandle search(FindFirstFileExW(SystemPath(pattern).c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search.Valid()) return SearchError(GetLastError());
    do {
        const bool isFolder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // In a do-while, continue still runs the condition, so the search moves on.
        if (skipFolders && isFolder) continue;
        // The name is a view into data, which the next FindNextFileW overwrites: a visitor that
        // keeps it must copy it. The cast comes before the shift to keep the high half: high 1 and
        // low 5 give 4294967301.
        visit(FoundEntry{data.cFileName, isFolder, (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow});
    } while (FindNextFileW(search.Get(), &data));
    return SearchError(GetLastError());
}

}  // namespace kestrune
