#pragma once

#include <string>

namespace kestrune {

// Judges one file by the bytes at its start and its last two bytes, chosen by
// its extension. True: the file passes. False: the file is suspect, which
// includes every file that cannot be opened or read. Never raises an error.
bool CheckImageEnds(const std::wstring& path) noexcept;

}  // namespace kestrune
