#include "platform/WholeFileWrite.h"

#include "platform/Error.h"
#include "platform/NewFile.h"
#include "platform/SystemPath.h"

#include <windows.h>

namespace kestrune {

namespace {

// A file at the path must take writing as it would if it were emptied and
// written in place: one that another program holds, a read-only file or a
// folder is refused with the system's reason, and stays untouched.
void EnsureReplaceable(const std::wstring& path) {
    const FileHandle probe(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD error = probe.Valid() ? ERROR_SUCCESS : GetLastError();
    BY_HANDLE_FILE_INFORMATION info;
    // Wine lets root open a read-only file for writing; Windows refuses it.
    if (probe.Valid() && GetFileInformationByHandle(probe.Get(), &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        error = ERROR_ACCESS_DENIED;
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) throw Error(FileErrorText(L"erstellt", path, error));
}

}  // namespace

void WriteWholeFile(const std::wstring& path, std::string_view bytes) {
    EnsureReplaceable(path);
    NewFile file = NewFile::Beside(path);
    if (file.CreateError() != ERROR_SUCCESS) throw Error(FileErrorText(L"erstellt", path, file.CreateError()));
    if (!file.Write(bytes.data(), bytes.size()) || !file.Flush()) throw Error(L"Stream-Schreibfehler");
    if (!file.Keep() || !file.Rename(path, true)) {
        const DWORD error = GetLastError();
        file.Discard();
        throw Error(FileErrorText(L"erstellt", path, error));
    }
}

}  // namespace kestrune
