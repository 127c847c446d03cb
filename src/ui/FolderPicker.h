#pragma once

#include <string>

namespace kestrune {

// Lets the user pick a folder in the shell's folder browser, owned by the
// application's window so the main window stays usable meanwhile. newStyle
// asks for the resizable browser that also offers to make a new folder. The
// result is the folder's file-system path, or empty when the user cancels or
// the pick has no file-system path.
std::wstring SelectFolder(const std::wstring& title, bool newStyle, const std::wstring& initialFolder);

}  // namespace kestrune
