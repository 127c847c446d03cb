#include "platform/CrossVolumeMove.h"

#include "platform/NewFile.h"
#include "platform/SystemPath.h"

#include <vector>

namespace kestrune {

namespace {

// The attributes a copy takes over; the others belong to how a file is stored.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool CopyContent(HANDLE source, NewFile& target) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
        if (got == 0) return true;
        if (!target.Write(buffer.data(), got)) return false;
    }
}

// Sets the times of info (when given) and these attributes through an open handle.
bool SetTimesAndAttributes(HANDLE file, const BY_HANDLE_FILE_INFORMATION* times, DWORD attributes) {
    auto value = [](const FILETIME& time) {
        LARGE_INTEGER result;
        result.LowPart = time.dwLowDateTime;
        result.HighPart = static_cast<LONG>(time.dwHighDateTime);
        return result;
    };
    FILE_BASIC_INFO basic{};  // a time of 0 stays as it is
    if (times) {
        basic.CreationTime = value(times->ftCreationTime);
        basic.LastAccessTime = value(times->ftLastAccessTime);
        basic.LastWriteTime = value(times->ftLastWriteTime);
    }
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}

// The source goes when its handle closes; a read-only source loses that
// attribute first, as the system refuses to remove it otherwise.
bool RemoveWhenClosed(HANDLE source, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) return MarkForDeletion(source);
    if (!SetTimesAndAttributes(source, nullptr, attributes & ~FILE_ATTRIBUTE_READONLY)) return false;
    if (MarkForDeletion(source)) return true;
    SetTimesAndAttributes(source, nullptr, attributes);
    return false;
}

}  // namespace

bool MoveAcrossVolumes(const std::wstring& from, const std::wstring& to) {
    // Refused early: nothing is copied for a target that could never take the name.
    if (GetFileAttributesW(SystemPath(to).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const FileHandle source(CreateFileW(SystemPath(from).c_str(), GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES, 0,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!source.Valid() || !GetFileInformationByHandle(source.Get(), &info)) return false;
    // Until it is kept, the copy goes when its handle closes, however the process ends.
    NewFile copy = NewFile::Beside(to);
    if (copy.CreateError() != ERROR_SUCCESS || !CopyContent(source.Get(), copy) || !copy.Flush() || !copy.Keep())
        return false;
    if (!copy.Rename(to, false)) {
        copy.Discard();
        return false;
    }
    // The copy takes the source's times and attributes before the source may
    // go, so that from then on a process ended at any instant leaves the move done.
    const DWORD kept = info.dwFileAttributes & kKeptAttributes;
    if (!SetTimesAndAttributes(copy.Handle(), &info, kept)) {
        copy.Discard();
        return false;
    }
    if (!RemoveWhenClosed(source.Get(), info.dwFileAttributes)) {
        // The system refuses to remove a read-only copy.
        SetTimesAndAttributes(copy.Handle(), nullptr, kept & ~FILE_ATTRIBUTE_READONLY);
        copy.Discard();
        return false;
    }
    // The copy closes first, kept; then the source closes and goes.
    return true;
}

}  // namespace kestrune
