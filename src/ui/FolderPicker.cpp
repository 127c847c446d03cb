/*
 * Opens the shell's folder browser, has a callback select the starting folder if one is given, and
 * turns the picked item into a path.
 */
#include "ui/FolderPicker.h"

#include "platform/window/Application.h"
#include "ui/Main.h"

#include <shlobj.h>

#include <memory>

namespace kestrune {

namespace {

// The browser's item list comes from the COM task allocator, so it goes back there, whichever
// return is taken.
struct TaskMemoryFree {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};
using ShellItem = std::unique_ptr<std::remove_pointer_t<PIDLIST_ABSOLUTE>, TaskMemoryFree>;

int CALLBACK SelectFolderCallback(HWND window, UINT message, LPARAM, LPARAM data) {
    // The selection can be set only once the browser's window is ready, which this message tells;
    // TRUE says that data points to a path text, not to an item list.
    if (message == BFFM_INITIALIZED) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

}  // namespace

std::wstring SelectFolder(const std::wstring& title, bool newStyle, const std::wstring& initialFolder) {
    MainForm->FInitialFolder = initialFolder;
    wchar_t displayName[MAX_PATH + 1] = {};

    BROWSEINFOW browse{};
    browse.hwndOwner = Application.Handle();
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = newStyle ? BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE : BIF_RETURNONLYFSDIRS;
    if (!initialFolder.empty()) {
        browse.lpfn = SelectFolderCallback;
        browse.lParam = reinterpret_cast<LPARAM>(MainForm->FInitialFolder.c_str());
    }

    const ShellItem item(SHBrowseForFolderW(&browse));
    if (!item) return {};
    wchar_t path[MAX_PATH + 1] = {};
    if (!SHGetPathFromIDListW(item.get(), path)) return {};
    return path;
}

}  // namespace kestrune
