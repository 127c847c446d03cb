#pragma once

#include <windows.h>

#include <string>

namespace kestrune {

// Gives a control another name for screen readers than its window text:
// answers the request for its accessible object (WM_GETOBJECT) with the
// system's own object for the control, which keeps its role, state and
// actions, under that name. The text stays for anything that reads it.
void SetAccessibleName(HWND control, const std::wstring& name);

}  // namespace kestrune
