#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

namespace kestrune {

// The system's dialog for choosing a file name to save under.
class TSaveDialog {
public:
    // The extension added to a name typed without one, with its leading ".".
    std::wstring defaultExt;
    // Pairs of description and mask, each part ended by "|".
    std::wstring filter;
    // Starts empty and keeps the name chosen last.
    std::wstring fileName;
    // The filter choice, from 1; kept from the last confirmed use.
    DWORD filterIndex = 1;
    DWORD options = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING;

    // Shows the dialog; false when the user cancels. A confirmed dialog makes
    // the folder of the chosen file the current folder.
    bool Execute(HWND owner);
};

}  // namespace kestrune
