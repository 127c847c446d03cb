#pragma once

#include "platform/UniqueHandle.h"

#include <cstddef>
#include <string>

namespace kestrune {

// Marks an open file (opened with DELETE access) to be removed when its last
// handle closes, or takes the mark back. False when the system refuses.
bool MarkForDeletion(HANDLE file, bool remove = true);

// A file this program makes anew, open for writing, and for reading back
// what was written, with sharing denied. Making
// it never replaces anything: it fails when anything is at the path
// already. From the moment it exists it is marked to be removed when its
// handle closes, so a failure part-way, and a process ended from outside
// before the file is whole, leave nothing behind; only Keep takes the mark
// back. It is only ever removed through its own handle, so no other file is
// ever touched.
class NewFile {
public:
    explicit NewFile(const std::wstring& path);
    // A new file in the folder of path, under a name that no other file has and
    // that no user takes for one of theirs: "~Kestrune-<process>-<n>.tmp".
    static NewFile Beside(const std::wstring& path);
    NewFile(NewFile&&) = default;
    NewFile& operator=(NewFile&&) = delete;

    // The system's error code when the file could not be made, else 0.
    DWORD CreateError() const { return createError_; }
    HANDLE Handle() const { return handle_.Get(); }
    // Writes all bytes; false when any of them did not go.
    bool Write(const void* data, size_t count);
    // Pushes what was written to the disk, where a full disk shows at the latest.
    bool Flush();
    // Takes the mark back: the file stays when its handle closes.
    bool Keep() { return MarkForDeletion(handle_.Get(), false); }
    // Marks a kept file to be removed again, as when a step after Keep fails.
    bool Discard() { return MarkForDeletion(handle_.Get()); }
    // Gives the file another name in one step; a file already there is replaced
    // only when asked. False, with the system's error, when refused.
    bool Rename(const std::wstring& path, bool replaceExisting);

private:
    FileHandle handle_;
    DWORD createError_ = 0;
};

}  // namespace kestrune
