#include "platform/UniqueHandle.h"

#include "SmallVolume.h"
#include "TempFolder.h"
#include "UnixTool.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kestrune {
namespace {

using test::FolderContent;
using test::SmallVolume;
using test::TempFolder;

constexpr DWORD kChunk = 1 << 20;
constexpr int kChunks = 384;  // large enough that its copy can be caught under way

// The bytes of chunk i of the large file: each chunk differs from the others,
// so a copy that misses or repeats a part reads as different.
std::vector<char> Chunk(int i) {
    std::vector<char> bytes(kChunk);
    for (DWORD k = 0; k < kChunk; ++k) bytes[k] = static_cast<char>((k * 7 + static_cast<DWORD>(i) * 13) % 251);
    return bytes;
}

bool WriteLargeFile(const std::wstring& path) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    for (int i = 0; i < kChunks && file.Valid(); ++i) {
        DWORD written = 0;
        const std::vector<char> bytes = Chunk(i);
        if (!WriteFile(file.Get(), bytes.data(), kChunk, &written, nullptr) || written != kChunk) return false;
    }
    return file.Valid();
}

bool IsTheLargeFile(const std::wstring& path) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size;
    if (!file.Valid() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart != int64_t{kChunk} * kChunks) return false;
    std::vector<char> bytes(kChunk);
    for (int i = 0; i < kChunks; ++i) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.data(), kChunk, &got, nullptr) || got != kChunk || bytes != Chunk(i))
            return false;
    }
    return true;
}

int64_t SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (int64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::wstring BesideThisProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.rfind(L'\\') + 1) + name;
}

// A process that moves one file with the program's own move.
class MovingProcess {
public:
    MovingProcess(const std::wstring& from, const std::wstring& to) {
        const std::wstring program = BesideThisProgram(L"kestrune_move_one.exe");
        std::wstring commandLine = L"\"" + program + L"\" \"" + from + L"\" \"" + to + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info))
            return;
        CloseHandle(info.hThread);
        process_ = FileHandle(info.hProcess);
    }
    ~MovingProcess() { Kill(); }
    MovingProcess(const MovingProcess&) = delete;
    MovingProcess& operator=(const MovingProcess&) = delete;

    bool Started() const { return process_.Valid(); }
    bool Ended() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0; }
    // Ends the process at once, as the task manager does, and waits until it has gone.
    void Kill() {
        if (!process_.Valid()) return;
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), 30000);
    }

private:
    FileHandle process_;
};

// The one temporary file the move is writing on the volume, once it holds some
// of the content but not all of it; empty when the move ended first.
std::wstring WaitForACopyUnderWay(const SmallVolume& volume, const MovingProcess& mover) {
    const int64_t total = int64_t{kChunk} * kChunks;
    while (!mover.Ended()) {
        for (const std::wstring& name : FolderContent(volume.Path())) {
            const int64_t size = SizeOf(volume.Path() + name);
            if (size >= total / 8 && size < total) return name;
        }
        Sleep(1);
    }
    return {};
}

TEST(KilledMove, AMoveAcrossVolumesKilledDuringItsCopyLeavesTheSourceWholeAndNothingAtTheTarget) {
    TempFolder temp;
    SmallVolume volume(temp, L"volume", (kChunks + 64) * 1024);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    const std::wstring source = temp.Path() + L"gross.jpg";
    ASSERT_TRUE(WriteLargeFile(source));
    const std::wstring target = volume.Path() + L"gross.jpg";

    MovingProcess mover(source, target);
    ASSERT_TRUE(mover.Started()) << "the moving program could not be started";
    const std::wstring copy = WaitForACopyUnderWay(volume, mover);
    mover.Kill();
    ASSERT_FALSE(copy.empty()) << "the move ended before it could be killed during its copy";
    EXPECT_NE(copy, L"gross.jpg") << "the copy was written under the real name";
    EXPECT_EQ(copy.rfind(L"~Kestrune-", 0), 0u) << "a temporary name a user could take for a photo: " << copy;

    EXPECT_TRUE(IsTheLargeFile(source)) << "the source is no longer whole";
    // The system removes the marked copy as it closes the killed process's handles.
    EXPECT_TRUE(test::WaitFor([&] { return FolderContent(volume.Path()).empty(); }));
    EXPECT_EQ(FolderContent(volume.Path()), std::vector<std::wstring>{}) << "left at the target";
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace kestrune
