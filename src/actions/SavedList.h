#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kestrune {

// The saved list: each entry followed by CR LF, no header, no byte-order mark,
// in the given code page. Only when some entry has a character that code page
// cannot hold is the whole file UTF-8 with a byte-order mark instead, so no
// path is saved garbled. An empty list gives no bytes.
std::string EncodeSavedList(const std::vector<std::wstring>& entries, UINT codePage);

// Makes the file's folders, then creates the file, emptying an existing one,
// and writes the whole list, encoded for the system code page, in one piece.
void SaveList(const std::wstring& fileName, const std::vector<std::wstring>& entries);

}  // namespace kestrune
