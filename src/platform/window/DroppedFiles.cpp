/*
 * Reads the number of files, their paths and the drop point from the shell's drop handle.
 */
#include "platform/window/DroppedFiles.h"

namespace kestrune {

UINT DroppedFiles::Count() const { return DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0); }

std::wstring DroppedFiles::Path(UINT index) const {
    // The length comes without the terminating null, hence one more.
    std::wstring path(DragQueryFileW(drop_, index, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop_, index, path.data(), static_cast<UINT>(path.size())));
    return path;
}

POINT DroppedFiles::Point() const {
    POINT point{};
    DragQueryPoint(drop_, &point);
    return point;
}

}  // namespace kestrune
