/*
 * Wraps the system's file calls behind paths and an open-file object. Once a File is open, its
 * methods throw an Error when the system refuses, whereas the free functions mostly report failure
 * through their result. Moving tries a rename first and hands over to the copying move only when
 * source and target lie on different volumes.
 */
#include "platform/FileServices.h"

#include "platform/CrossVolumeMove.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "platform/SystemPath.h"

#include <windows.h>

namespace kestrune {

namespace {

DWORD Attributes(const std::wstring& path) {
    return GetFileAttributesW(SystemPath(path).c_str());
}

}  // namespace

std::optional<File> File::TryOpenToRead(const std::wstring& path, unsigned long* failure) {
    // The share mode of 0 denies others reading, writing and deleting while the handle is open,
    // and makes this open fail if another handle conflicts with it.
    FileHandle handle(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.Valid()) {
        if (failure) *failure = GetLastError();
        return std::nullopt;
    }
    return File(std::move(handle));
}

int64_t File::Size() const {
    if (size_) return *size_;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.Get(), &size)) throw Error(SystemErrorText(GetLastError()));
    size_ = size.QuadPart;
    return *size_;
}

uint64_t File::LastWriteTime() const {
    FILETIME written;
    if (!GetFileTime(handle_.Get(), nullptr, nullptr, &written)) throw Error(SystemErrorText(GetLastError()));
    return uint64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime;
}

void File::Seek(int64_t offset) {
    if (offset < 0) return;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(handle_.Get(), distance, nullptr, FILE_BEGIN))
        throw Error(SystemErrorText(GetLastError()));
}

size_t File::Read(void* buffer, size_t count) {
    DWORD delivered = 0;
    // A read that fails (a bad sector, a share that went away) must not pass
    // for the end of the file, which would make the file look cut off.
    if (!ReadFile(handle_.Get(), buffer, static_cast<DWORD>(count), &delivered, nullptr))
        throw Error(SystemErrorText(GetLastError()));
    return delivered;
}

bool FileExists(const std::wstring& path) {
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled
    // out before that bit means anything.
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool OnNetwork(const std::wstring& path) {
    if (path.starts_with(L"\\\\")) return true;
    if (path.size() < 2 || path[1] != L':') return false;
    // The drive type is asked of a root with its backslash: "Z:\a\b.jpg" asks about "Z:\".
    const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

unsigned long WhyNoFileIsMade(const std::wstring& path) {
    // CREATE_NEW fails where a file already exists, so the probe never opens or deletes one; its
    // own file goes when the handle closes on return.
    const FileHandle made(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return made.Valid() ? 0 : GetLastError();
}

bool CreateFolderChain(const std::wstring& folder) {
    if (folder.empty()) throw Error(L"Verzeichnis kann nicht erstellt werden");
    const std::wstring path = ExcludeTrailingDelimiter(folder);
    const std::wstring parent = ExtractFolderPart(path);
    if (path.size() < 3 || FolderExists(path) || parent == path) return true;
    // CreateDirectoryW makes one level only, so the parents come first. For "C:\a\b" with neither
    // folder present, the calls go down to the drive, then "C:\a" is made, then "C:\a\b"; a parent
    // that fails stops the chain.
    return CreateFolderChain(parent) && CreateDirectoryW(SystemPath(path).c_str(), nullptr);
}

bool RelocateFile(const std::wstring& from, const std::wstring& to) {
    const SystemPath source(from);
    const SystemPath target(to);
    // Without flags the call neither replaces a target nor copies to another volume, so a
    // different drive shows as ERROR_NOT_SAME_DEVICE. Any other error ends the move here.
    if (MoveFileExW(source.c_str(), target.c_str(), 0)) return true;
    // The system's own copy across volumes may leave a part of the file behind
    // when it fails (Wine does); ours never does.
    return GetLastError() == ERROR_NOT_SAME_DEVICE && MoveAcrossVolumes(from, to);
}

bool RemoveFile(const std::wstring& path) { return DeleteFileW(SystemPath(path).c_str()); }

std::optional<FolderIdentity> IdentifyFolder(const std::wstring& path) {
    // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS. Asking only for attributes and sharing
    // everything keeps the call from getting in the way of others using the folder.
    FileHandle handle(CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.Valid() || !GetFileInformationByHandle(handle.Get(), &info)) return std::nullopt;
    // An index is unique only within its volume, so both parts are needed to compare folders.
    return FolderIdentity{info.dwVolumeSerialNumber,
                          (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace kestrune
