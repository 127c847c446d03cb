#include "platform/UniqueHandle.h"

#include "BesideThisProgram.h"
#include "SmallVolume.h"
#include "TempFolder.h"
#include "UnixTool.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kestrune {
namespace {

using test::BesideThisProgram;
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

// A process that moves one file with the program's own move. Started as this
// test's debuggee, it can be stopped at a chosen system call and killed there.
class MovingProcess {
public:
    MovingProcess(const std::wstring& from, const std::wstring& to, bool debugged = false) : debugged_(debugged) {
        const std::wstring program = BesideThisProgram(L"kestrune_move_one.exe");
        std::wstring commandLine = L"\"" + program + L"\" \"" + from + L"\" \"" + to + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                            debugged ? DEBUG_ONLY_THIS_PROCESS : 0, nullptr, nullptr, &startup, &info))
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
        // A debuggee ends only once its debugger has taken its last events.
        while (debugged_ && stopped_.dwProcessId) {
            ContinueDebugEvent(stopped_.dwProcessId, stopped_.dwThreadId, DBG_CONTINUE);
            if (!WaitForDebugEvent(&stopped_, 30000) || stopped_.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) break;
        }
        WaitForSingleObject(process_.Get(), 30000);
        process_ = FileHandle();
    }

    // Lets the debuggee run until its first call of SetFileInformationByHandle
    // after the one that renamed its copy, and holds it there: the rename is
    // done, whatever the move does next is not. False when it never gets there.
    bool StopRightAfterTheRename() {
        auto* const call = reinterpret_cast<uint8_t*>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
        constexpr uint8_t kBreak = 0xCC;
        uint8_t original = 0;
        bool armed = false;
        bool renamed = false;
        for (;;) {
            if (!WaitForDebugEvent(&stopped_, 60000)) return false;
            DWORD answer = DBG_CONTINUE;
            switch (stopped_.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT: CloseHandle(stopped_.u.CreateProcessInfo.hFile); break;
            case LOAD_DLL_DEBUG_EVENT: CloseHandle(stopped_.u.LoadDll.hFile); break;
            case EXIT_PROCESS_DEBUG_EVENT: stopped_ = {}; return false;
            case EXCEPTION_DEBUG_EVENT: {
                const EXCEPTION_RECORD& exception = stopped_.u.Exception.ExceptionRecord;
                const bool atCall = exception.ExceptionAddress == call;
                if (exception.ExceptionCode == EXCEPTION_BREAKPOINT && !armed) {
                    // The loader's first break: every library is in place, and so is the call.
                    if (!ReadProcessMemory(process_.Get(), call, &original, 1, nullptr) ||
                        !WriteProcessMemory(process_.Get(), call, &kBreak, 1, nullptr))
                        return false;
                    armed = true;
                } else if (exception.ExceptionCode == EXCEPTION_BREAKPOINT && atCall) {
                    const FileHandle thread(OpenThread(THREAD_ALL_ACCESS, FALSE, stopped_.dwThreadId));
                    CONTEXT context{};
                    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
                    if (!GetThreadContext(thread.Get(), &context)) return false;
                    if (renamed) return true;
                    renamed = context.Rdx == FileRenameInfo;
                    // Past the call once with the original byte, one step, then armed again.
                    WriteProcessMemory(process_.Get(), call, &original, 1, nullptr);
                    context.Rip = reinterpret_cast<DWORD64>(call);
                    context.EFlags |= 0x100;
                    SetThreadContext(thread.Get(), &context);
                } else if (exception.ExceptionCode == EXCEPTION_SINGLE_STEP) {
                    WriteProcessMemory(process_.Get(), call, &kBreak, 1, nullptr);
                } else {
                    answer = DBG_EXCEPTION_NOT_HANDLED;
                }
                FlushInstructionCache(process_.Get(), call, 1);
                break;
            }
            default: break;
            }
            ContinueDebugEvent(stopped_.dwProcessId, stopped_.dwThreadId, answer);
        }
    }

private:
    FileHandle process_;
    bool debugged_;
    DEBUG_EVENT stopped_{};  // the debuggee's event not yet answered, if any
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

// A large source file and a second volume with room for its copy.
class KilledMove : public ::testing::Test {
protected:
    void SetUp() override {
        KESTRUNE_SKIP_UNLESS_MOUNTED(volume_);
        ASSERT_TRUE(WriteLargeFile(source_));
    }

    TempFolder temp_;
    SmallVolume volume_{temp_, L"volume", (kChunks + 64) * 1024};
    const std::wstring source_ = temp_.Path() + L"gross.jpg";
    const std::wstring target_ = volume_.Path() + L"gross.jpg";
};

TEST_F(KilledMove, AMoveAcrossVolumesKilledDuringItsCopyLeavesTheSourceWholeAndNothingAtTheTarget) {
    MovingProcess mover(source_, target_);
    ASSERT_TRUE(mover.Started()) << "the moving program could not be started";
    const std::wstring copy = WaitForACopyUnderWay(volume_, mover);
    mover.Kill();
    ASSERT_FALSE(copy.empty()) << "the move ended before it could be killed during its copy";
    EXPECT_NE(copy, L"gross.jpg") << "the copy was written under the real name";
    EXPECT_EQ(copy.rfind(L"~Kestrune-", 0), 0u) << "a temporary name a user could take for a photo: " << copy;

    EXPECT_TRUE(IsTheLargeFile(source_)) << "the source is no longer whole";
    // The system removes the marked copy as it closes the killed process's handles.
    EXPECT_TRUE(test::WaitFor([&] { return FolderContent(volume_.Path()).empty(); }));
    EXPECT_EQ(FolderContent(volume_.Path()), std::vector<std::wstring>{}) << "left at the target";
    EXPECT_EQ(GetFileAttributesW(target_.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(KilledMove, AMoveKilledRightAfterTheRenameLeavesTheSourceAndTheCopyWhole) {
    MovingProcess mover(source_, target_, true);
    ASSERT_TRUE(mover.Started()) << "the moving program could not be started";
    ASSERT_TRUE(mover.StopRightAfterTheRename()) << "the move was never seen to rename its copy";
    // Held right there: the copy has its real name, the source is still in its place.
    EXPECT_EQ(FolderContent(volume_.Path()), std::vector<std::wstring>{L"gross.jpg"});
    EXPECT_NE(GetFileAttributesW(source_.c_str()), INVALID_FILE_ATTRIBUTES);
    mover.Kill();
    EXPECT_TRUE(IsTheLargeFile(source_)) << "the source is no longer whole";
    EXPECT_TRUE(IsTheLargeFile(target_)) << "the copy under the real name is not whole";
    EXPECT_EQ(FolderContent(volume_.Path()), std::vector<std::wstring>{L"gross.jpg"});
}

}  // namespace
}  // namespace kestrune
