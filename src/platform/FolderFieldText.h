#pragma once

#include <string>

namespace kestrune {

// What a folder field shows for a path handed to the program on its command
// line or dropped onto its window: a folder with its trailing "\", as the
// folder picker gives it; for a file, its folder; anything else as given.
std::wstring FolderFieldText(const std::wstring& path);

}  // namespace kestrune
