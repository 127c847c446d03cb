/*
 * Mounts a tmpfs over a new folder through shell commands and unmounts it on destruction. mounted_
 * turns true only when the mount exits with 0, and without it neither the destructor nor
 * MakeReadOnly runs a command. Fill doesn't look at it, so check Mounted() first.
 */
#include "SmallVolume.h"

#include "UnixTool.h"

#include <windows.h>

namespace kestrune::test {

SmallVolume::SmallVolume(const TempFolder& temp, const std::wstring& name, int kilobytes)
    : path_(temp.MakeFolder(name) + L"\\"), unixPath_(UnixPath(path_)) {
    if (unixPath_.empty()) return;
    const std::string size = std::to_string(kilobytes) + "k";
    mounted_ = RunShell("mount -t tmpfs -o size=" + size + " kestrune-test '" + unixPath_ + "'", L"mounted") == 0;
}

SmallVolume::~SmallVolume() {
    // Lazily, so a program whose current folder is on it cannot keep it mounted.
    if (mounted_) RunShell("umount -l '" + unixPath_ + "'", L"unmounted");
}

int SmallVolume::RunShell(const std::string& command, const wchar_t* statusName) const {
    // Without its final "\", the path gives a status file next to the mount, such as vol.mounted,
    // which a full or read-only volume can't block.
    return RunUnixShell(command, path_.substr(0, path_.size() - 1) + L"." + statusName);
}

bool SmallVolume::MakeReadOnly() const {
    return mounted_ && RunShell("mount -o remount,ro '" + unixPath_ + "'", L"read-only") == 0;
}

void SmallVolume::Fill() const {
    HANDLE file = CreateFileW((path_ + L"fill").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    static const char zeros[65536] = {};
    // Big pieces first, then single bytes for the last part.
    for (DWORD piece : {DWORD{sizeof zeros}, DWORD{1}}) {
        DWORD written = 0;
        // A failed or short write ends this piece size.
        while (WriteFile(file, zeros, piece, &written, nullptr) && written == piece) {
        }
    }
    CloseHandle(file);
}

}  // namespace kestrune::test
