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

// Makes the file's folders, then writes the whole list, encoded for the system
// code page, in place of any file of that name; a failure leaves an old file as it was.
void SaveList(const std::wstring& fileName, const std::vector<std::wstring>& entries);

}  // namespace kestrune
