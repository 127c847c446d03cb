#pragma once

#include "platform/ByteSource.h"
#include "platform/UniqueHandle.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

// An open file. Every way out of its scope closes it.
class File final : public ByteSource {
public:
    // Opens for reading with sharing denied; nothing when the file is missing,
    // access is denied or another process has it open. On failure the
    // system's error code goes to failure, where given.
    static std::optional<File> TryOpenToRead(const std::wstring& path, unsigned long* failure = nullptr);

    // Asked of the system once: with sharing denied, nobody else writes the
    // file while it is open, and each question costs a call into the system.
    int64_t Size() const override;
    // The last write, in 100 ns ticks since 1601 (UTC).
    uint64_t LastWriteTime() const;
    void Seek(int64_t offset) override;
    size_t Read(void* buffer, size_t count) override;

private:
    explicit File(FileHandle handle) : handle_(std::move(handle)) {}
    FileHandle handle_;
    mutable std::optional<int64_t> size_;
};

bool FileExists(const std::wstring& path);
// Whether a path lies on a share of the network, where asking for a name
// that is not there may take seconds: a "\\server\share" path, or a drive
// letter that the system maps to a share.
bool OnNetwork(const std::wstring& path);
bool FolderExists(const std::wstring& path);

// Why the system makes no new file at path: its error code, or 0 where it
// makes one now, which goes again at once.
unsigned long WhyNoFileIsMade(const std::wstring& path);

// Creates a folder and every missing folder above it. One trailing "\" is
// dropped; texts shorter than 3 characters, existing folders and texts equal to
// their own folder part need nothing. An empty text raises
// "Verzeichnis kann nicht erstellt werden".
bool CreateFolderChain(const std::wstring& folder);

// Moves a file, to another folder or drive if need be; never replaces a file.
// A move that fails leaves nothing at the target and the source whole.
bool RelocateFile(const std::wstring& from, const std::wstring& to);

// Deletes a file for good, not into the recycle bin.
bool RemoveFile(const std::wstring& path);

// What makes a folder the same folder whatever path leads to it.
struct FolderIdentity {
    unsigned long volume = 0;
    uint64_t index = 0;
    bool operator==(const FolderIdentity&) const = default;
};
std::optional<FolderIdentity> IdentifyFolder(const std::wstring& path);

}  // namespace kestrune
