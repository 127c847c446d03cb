#pragma once

#include <windows.h>
#include <shobjidl.h>

namespace kestrune {

// The progress a window's taskbar button shows, where the system has one to
// show (Windows 7 and later); elsewhere every call does nothing.
class TTaskbarProgress {
public:
    TTaskbarProgress() = default;
    TTaskbarProgress(const TTaskbarProgress&) = delete;
    TTaskbarProgress& operator=(const TTaskbarProgress&) = delete;
    ~TTaskbarProgress();

    // Busy without a measure of how far.
    void Indeterminate(HWND window);
    void Set(HWND window, ULONGLONG done, ULONGLONG all);
    void Clear(HWND window);

private:
    ITaskbarList3* Taskbar();

    ITaskbarList3* taskbar_ = nullptr;
    bool tried_ = false;
};

}  // namespace kestrune
