#pragma once

#include "SkipUnless.h"
#include "TempFolder.h"

#include <string>

namespace kestrune::test {

// A small volume of its own (a Unix tmpfs) mounted on a new folder below a
// temporary folder, so that a test can fill a disk for real and move files
// across volumes. Mounting needs root; where it fails, Mounted() is false.
class SmallVolume {
public:
    SmallVolume(const TempFolder& temp, const std::wstring& name, int kilobytes);
    ~SmallVolume();
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    bool Mounted() const { return mounted_; }
    // The volume's root, ending in "\".
    const std::wstring& Path() const { return path_; }
    // Fills the volume to its last byte with one file, "fill", in its root.
    void Fill() const;
    // Mounts it again for reading only; false where that fails.
    [[nodiscard]] bool MakeReadOnly() const;

private:
    // Runs a shell command and waits for its exit status, which passes through a file beside the volume.
    int RunShell(const std::string& command, const wchar_t* statusName) const;

    std::wstring path_;
    std::string unixPath_;
    bool mounted_ = false;
};

// A test that needs the volume is skipped visibly where none can be mounted,
// and fails in CI.
#define KESTRUNE_SKIP_UNLESS_MOUNTED(volume) \
    KESTRUNE_SKIP_UNLESS((volume).Mounted(), "no small volume could be mounted here (mounting needs root)")

}  // namespace kestrune::test
