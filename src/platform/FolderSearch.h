#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestrune {

struct FoundEntry {
    std::wstring_view name;  // without path, as the file system returned it
    bool isFolder;
    uint64_t size;  // of a file, in bytes
};

// Reports every entry of a folder search for folder + mask in the file
// system's order. With skipFolders, entries that carry the folder attribute are
// left out; otherwise "." and ".." come too. The search is closed before this
// returns. Returns 0 where the search found nothing or every entry, else
// the system's error that kept it from the folder or its rest (access
// denied, a share gone away).
unsigned long SearchFolder(const std::wstring& pattern, bool skipFolders,
                  const std::function<void(const FoundEntry&)>& visit);

}  // namespace kestrune
