/*
 * Runs the common save dialog from the object's fields and writes the chosen name and filter back
 * only after a confirmation, so a cancelled dialog leaves both as they were.
 */
#include "platform/window/SaveDialog.h"

#include "platform/PathText.h"

#include <commdlg.h>

#include <vector>

namespace kestrune {

namespace {

// The dialog separates its filter parts with zeros and ends them with two.
std::wstring DialogFilter(const std::wstring& filter) {
    std::wstring parts = filter;
    for (wchar_t& c : parts)
        if (c == L'|') c = L'\0';
    // "Text|*.txt" becomes Text, zero, *.txt, zero, zero, so the list is ended properly whether or
    // not the filter closes with a "|".
    parts.append(2, L'\0');
    return parts;
}

}  // namespace

bool TSaveDialog::Execute(HWND owner) {
    std::vector<wchar_t> name(32768, L'\0');
    // At most 32767 characters are copied, so the last zero of the buffer stays and ends the name.
    fileName.copy(name.data(), name.size() - 1);
    const std::wstring dialogFilter = DialogFilter(filter);
    // The dialog wants the extension without its dot.
    const std::wstring extension = defaultExt.starts_with(L'.') ? defaultExt.substr(1) : defaultExt;

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = dialogFilter.c_str();
    dialog.nFilterIndex = filterIndex;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = options | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog)) return false;

    fileName = name.data();
    filterIndex = dialog.nFilterIndex;
    SetCurrentDirectoryW(ExtractFolderPart(fileName).c_str());
    return true;
}

}  // namespace kestrune
