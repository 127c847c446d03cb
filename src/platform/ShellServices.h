#pragma once

#include <windows.h>

#include <string>

namespace kestrune {

// Hands a file to the program Windows associates with it. The result is
// ignored: any window the shell shows is its own.
void OpenWithAssociatedProgram(HWND owner, const std::wstring& path);

}  // namespace kestrune
