/*
 * Creates the shell's taskbar object at the first progress call and hands that call and later ones
 * to it. The outcome of this single attempt is kept, so after a failure the calls do nothing.
 */
#include "platform/window/TaskbarProgress.h"

namespace kestrune {

TTaskbarProgress::~TTaskbarProgress() {
    if (taskbar_) taskbar_->Release();
}

// Asked for once, when first needed: by then the window's taskbar button exists.
ITaskbarList3* TTaskbarProgress::Taskbar() {
    if (tried_) return taskbar_;
    tried_ = true;
    if (FAILED(CoCreateInstance(__uuidof(TaskbarList), nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskbarList3),
                                reinterpret_cast<void**>(&taskbar_))))
        return taskbar_ = nullptr;
    // The object must be initialised before its other methods are used. If that fails, clearing
    // the pointer after the release keeps the destructor from releasing it again.
    if (FAILED(taskbar_->HrInit())) {
        taskbar_->Release();
        taskbar_ = nullptr;
    }
    return taskbar_;
}

void TTaskbarProgress::Indeterminate(HWND window) {
    if (ITaskbarList3* taskbar = Taskbar()) taskbar->SetProgressState(window, TBPF_INDETERMINATE);
}

void TTaskbarProgress::Set(HWND window, ULONGLONG done, ULONGLONG all) {
    if (ITaskbarList3* taskbar = Taskbar()) taskbar->SetProgressValue(window, done, all);
}

void TTaskbarProgress::Clear(HWND window) {
    if (ITaskbarList3* taskbar = Taskbar()) taskbar->SetProgressState(window, TBPF_NOPROGRESS);
}

}  // namespace kestrune
