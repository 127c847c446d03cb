/*
 * Puts a mount with chosen bad ranges in front of ordinary files, for tests of read errors. The
 * constructor writes the files to a sibling folder, then has the tool show them at the mount
 * point. The tool's exit code sets mounted_, which decides whether the destructor unmounts.
 * ReadFailure goes through the Windows calls, so it gets the code a program would get.
 */
#include "FailingVolume.h"

#include "UnixTool.h"
#include "platform/UniqueHandle.h"

#include <windows.h>

namespace kestrune::test {

namespace {

// Names and figures go to the tool as they are; the tests use plain ASCII names.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Joins the ranges as name:from:to with commas between: a.jpg from 512 to 1024 and b.jpg from 0 to
// 2 give a.jpg:512:1024,b.jpg:0:2.
std::string RangesArgument(const std::vector<FailingRange>& failing) {
    std::string argument;
    for (const FailingRange& range : failing) {
        if (!argument.empty()) argument += ',';
        argument += Narrow(range.name) + ':' + std::to_string(range.from) + ':' + std::to_string(range.to);
    }
    return argument;
}

}  // namespace

FailingVolume::FailingVolume(const TempFolder& temp, const std::wstring& name,
                             const std::vector<std::pair<std::wstring, std::string>>& files,
                             const std::vector<FailingRange>& failing)
    : path_(temp.MakeFolder(name) + L"\\"), unixPath_(UnixPath(path_)) {
    const std::wstring shown = name + L".shown\\";
    for (const auto& [file, bytes] : files) temp.Write(shown + file, bytes);
    const std::string tool = KESTRUNE_FAILING_FS;
    // Returning here leaves mounted_ false, so the destructor unmounts nothing.
    if (unixPath_.empty() || tool.empty()) return;
    const std::string command = "'" + tool + "' '" + UnixPath(temp.Path() + shown) + "' '" +
                                RangesArgument(failing) + "' '" + unixPath_ + "'";
    mounted_ = RunUnixShell(command, temp.Path() + name + L".mounted") == 0;
}

FailingVolume::~FailingVolume() {
    // Lazily, as a program may still have a file of it open; the file system ends with it.
    if (mounted_) RunUnixShell("umount -l '" + unixPath_ + "'", path_.substr(0, path_.size() - 1) + L".unmounted");
}

unsigned long FailingVolume::ReadFailure(const FailingRange& range) const {
    const FileHandle file(CreateFileW((path_ + range.name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER position;
    position.QuadPart = range.from;
    char bytes[2];
    DWORD got = 0;
    if (!file.Valid() || !SetFilePointerEx(file.Get(), position, nullptr, FILE_BEGIN) ||
        ReadFile(file.Get(), bytes, sizeof bytes, &got, nullptr))
        return 0;
    // A failed open or seek ends here too, with its own code.
    return GetLastError();
}

}  // namespace kestrune::test
