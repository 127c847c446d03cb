#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace kestrune {

// What was dropped onto a window that accepts files (WM_DROPFILES). Owns the
// drop's memory and gives it back to the system when it goes.
class DroppedFiles {
public:
    explicit DroppedFiles(HDROP drop) : drop_(drop) {}
    ~DroppedFiles() { DragFinish(drop_); }
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;

    UINT Count() const;
    std::wstring Path(UINT index) const;
    // Where it was dropped, in the client area of the window that took it.
    POINT Point() const;

private:
    HDROP drop_;
};

}  // namespace kestrune
