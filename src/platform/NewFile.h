#pragma once

#include "platform/UniqueHandle.h"

#include <cstddef>
#include <string>

namespace kestrune {

// Marks an open file (opened with DELETE access) to be removed when its last
// handle closes, or takes the mark back. False when the system refuses.
bool MarkForDeletion(HANDLE file, bool remove = true);

// A file this program makes anew, open for writing with sharing denied. It
// never replaces anything: making it fails when anything is at the path
// already. Unless it is kept, it is removed again when it goes out of scope,
// through its own handle, so a failure part-way leaves nothing behind and no
// other file is ever touched.
class NewFile {
public:
    NewFile(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
    ~NewFile();
    NewFile(NewFile&&) = default;
    NewFile& operator=(NewFile&&) = delete;

    // The system's error code when the file could not be made, else 0.
    DWORD CreateError() const { return createError_; }
    HANDLE Handle() const { return handle_.Get(); }
    // Writes all bytes; false when any of them did not go.
    bool Write(const void* data, size_t count);
    // Pushes what was written to the disk, where a full disk shows at the latest.
    bool Flush();
    // Keeps the file when it goes out of scope.
    void Keep() { keep_ = true; }

private:
    FileHandle handle_;
    DWORD createError_ = 0;
    bool keep_ = false;
};

}  // namespace kestrune
