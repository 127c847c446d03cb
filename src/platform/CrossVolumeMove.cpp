#include "platform/CrossVolumeMove.h"

#include "platform/NewFile.h"
#include "platform/SystemPath.h"

#include <vector>

namespace kestrune {

namespace {

bool CopyContent(HANDLE source, NewFile& target) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
        if (got == 0) return true;
        if (!target.Write(buffer.data(), got)) return false;
    }
}

}  // namespace

bool MoveAcrossVolumes(const std::wstring& from, const std::wstring& to) {
    const FileHandle source(CreateFileW(SystemPath(from).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!source.Valid() || !GetFileInformationByHandle(source.Get(), &info)) return false;
    // Not read-only while it is made: a copy that fails must be removable.
    NewFile target(to, info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
    if (target.CreateError() != ERROR_SUCCESS || !CopyContent(source.Get(), target) ||
        !SetFileTime(target.Handle(), &info.ftCreationTime, &info.ftLastAccessTime, &info.ftLastWriteTime) ||
        !target.Flush() || !MarkForDeletion(source.Get()))
        return false;
    // The copy closes first, kept; then the source closes and goes.
    target.Keep();
    return true;
}

}  // namespace kestrune
