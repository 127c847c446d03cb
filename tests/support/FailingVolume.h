#pragma once

#include "SkipUnless.h"
#include "TempFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune::test {

// A byte range of a file in which every read fails; to is not included.
struct FailingRange {
    std::wstring name;
    int64_t from;
    int64_t to;
};

// A file system of its own (FUSE) mounted on a new folder below a temporary
// folder: it shows the files of a folder beside it, read-only, and answers
// every read that touches a failing range with an I/O error, as a disk with a
// bad sector does. Each read the program makes reaches it, past any cache.
// Mounting needs root and the test's FUSE tool; where it fails, Mounted() is false.
class FailingVolume {
public:
    // The files are written first, then the volume shows them.
    FailingVolume(const TempFolder& temp, const std::wstring& name,
                  const std::vector<std::pair<std::wstring, std::string>>& files,
                  const std::vector<FailingRange>& failing);
    ~FailingVolume();
    FailingVolume(const FailingVolume&) = delete;
    FailingVolume& operator=(const FailingVolume&) = delete;

    bool Mounted() const { return mounted_; }
    // The volume's root, ending in "\".
    const std::wstring& Path() const { return path_; }
    // The system's error code for a read at the start of the range, made as a
    // program makes it; 0 when that read does not fail.
    unsigned long ReadFailure(const FailingRange& range) const;

private:
    std::wstring path_;
    std::string unixPath_;
    bool mounted_ = false;
};

#define KESTRUNE_SKIP_UNLESS_FAILING_MOUNTED(volume)                                                     \
    KESTRUNE_SKIP_UNLESS((volume).Mounted(), "no file system with failing reads could be mounted here " \
                                             "(mounting needs root, /dev/fuse and the FUSE tool of the tests)")

}  // namespace kestrune::test
