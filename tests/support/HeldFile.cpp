/*
 * Has a second process hold a file, with one pipe to keep it going and one to hear from it. The
 * constructor blocks until the helper reports or its output ends, so held_ is settled on return.
 * The destructor closes the helper's input, which ends it, and waits.
 */
#include "HeldFile.h"

#include "BesideThisProgram.h"

#include <windows.h>

#include <string_view>
#include <utility>

namespace kestrune::test {

namespace {

// A pipe whose one end the helper inherits.
struct Pipe {
    FileHandle read;
    FileHandle write;
    explicit Pipe(bool helperReads) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return;
        read = FileHandle(readEnd);
        write = FileHandle(writeEnd);
        // If the helper inherited the writing end of its own input, closing toHelper_ would not
        // end that input.
        SetHandleInformation(helperReads ? writeEnd : readEnd, HANDLE_FLAG_INHERIT, 0);
    }
};

}  // namespace

HeldFile::HeldFile(const std::wstring& path) {
    const std::wstring program = BesideThisProgram(L"kestrune_hold_file.exe");
    std::wstring commandLine = L"\"" + program + L"\" \"" + path + L"\"";
    Pipe input(true);
    Pipe output(false);
    if (!input.read.Valid() || !output.read.Valid()) return;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.read.Get();
    startup.hStdOutput = output.write.Get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
        return;
    CloseHandle(info.hThread);
    process_ = FileHandle(info.hProcess);
    // Kept past the constructor, since the helper lets the file go once this end closes.
    toHelper_ = std::move(input.write);
    // Only the helper may hold the pipe's writing end, so its end reads as the end of the pipe.
    output.write = FileHandle();
    char line[5] = {};
    DWORD got = 0;
    // A helper that cannot open the file exits without a line, so the read fails and held_ is
    // false.
    held_ = ReadFile(output.read.Get(), line, sizeof line, &got, nullptr) && got == sizeof line &&
            std::string_view(line, got) == "held\n";
}

HeldFile::~HeldFile() {
    if (!process_.Valid()) return;
    toHelper_ = FileHandle();
    if (WaitForSingleObject(process_.Get(), 30000) != WAIT_OBJECT_0) TerminateProcess(process_.Get(), 1);
    // TerminateProcess can return before the process is gone, so this waits again; after a normal
    // end it returns at once.
    WaitForSingleObject(process_.Get(), 30000);
}

}  // namespace kestrune::test
