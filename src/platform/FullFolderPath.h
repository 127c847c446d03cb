#pragma once

#include <string>

namespace kestrune {

// One spelling of an existing folder, however it was typed: full, taken
// relative to the current folder, "." and ".." resolved, "\" between its
// parts, each once, and ending in "\"; each folder spelled as the file
// system keeps its name (the long name for a short 8.3 one, in its stored
// case), the drive letter upper case, a share's "\\server\share" as typed.
// A text that names no folder comes back as given, with "\" after it.
std::wstring FullFolderPath(const std::wstring& folderText);

}  // namespace kestrune
