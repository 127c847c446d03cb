/*
 * Makes a file that stays marked for deletion while it is filled, writes to it and moves it to its
 * final name, all through one handle. The expected order is construct, check CreateError, Write,
 * Flush, Keep, Rename; closing the handle before Keep removes the file.
 */
#include "platform/NewFile.h"

#include "platform/PathText.h"
#include "platform/SystemPath.h"

#include <algorithm>
#include <vector>

namespace kestrune {

bool MarkForDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(remove)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

NewFile::NewFile(const std::wstring& path)
    : handle_(CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
    // The error code is read before any further system call can replace it.
    if (!handle_.Valid()) {
        createError_ = GetLastError();
    } else if (!MarkForDeletion(handle_.Get())) {
        // Without the mark the file would outlast a process ended from outside.
        createError_ = GetLastError();
        // Closing comes first: the handle shares nothing, so DeleteFileW would be refused while it
        // is open.
        handle_ = FileHandle();
        DeleteFileW(SystemPath(path).c_str());
    }
}

NewFile NewFile::Beside(const std::wstring& path) {
    const std::wstring stem = ExtractFolderPart(path) + L"~Kestrune-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    // The tick count is just a starting number; a taken name moves on to the next. Any other error
    // ends the loop and reaches the caller through CreateError, so a missing folder cannot make it
    // spin.
    for (unsigned attempt = GetTickCount();; ++attempt) {
        NewFile file(stem + std::to_wstring(attempt) + L".tmp");
        if (file.CreateError() != ERROR_FILE_EXISTS && file.CreateError() != ERROR_ALREADY_EXISTS) return file;
    }
}

bool NewFile::Write(const void* data, size_t count) {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
        // WriteFile counts in a DWORD, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls. A count of 0 writes nothing and succeeds.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_.Get(), bytes, chunk, &written, nullptr) || written != chunk) return false;
        bytes += chunk;
        count -= chunk;
    }
    return true;
}

bool NewFile::Flush() { return FlushFileBuffers(handle_.Get()); }

bool NewFile::Rename(const std::wstring& path, bool replaceExisting) {
    const SystemPath name(path);
    // FileNameLength is in bytes and leaves out the terminator: ten characters give 20.
    const size_t nameBytes = wcslen(name.c_str()) * sizeof(wchar_t);
    // The record ends in the name, which runs past its declared one-character array.
    std::vector<char> record(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
    rename->ReplaceIfExists = replaceExisting;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    // The extra character copied is the terminator, which fits in the record's own one-character
    // array.
    std::copy_n(name.c_str(), nameBytes / sizeof(wchar_t) + 1, rename->FileName);
    return SetFileInformationByHandle(handle_.Get(), FileRenameInfo, rename, static_cast<DWORD>(record.size()));
}

}  // namespace kestrune
