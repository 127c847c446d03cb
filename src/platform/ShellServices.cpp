/*
 * Passes a path to the shell's "open" verb with no arguments or working folder.
 */
#include "platform/ShellServices.h"

#include <shellapi.h>

namespace kestrune {

void OpenWithAssociatedProgram(HWND owner, const std::wstring& path) {
    ShellExecuteW(owner, L"open", path.c_str(), L"", L"", SW_SHOWNORMAL);
}

}  // namespace kestrune
