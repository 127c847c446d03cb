/*
 * Runs Unix programs from a Windows test under Wine. UnixPath translates names and by its empty
 * result tells callers that there is no Wine; StartUnixTool only starts a program, so true says
 * nothing of its success. RunUnixShell gets an exit status back through a file that it polls with
 * WaitFor.
 */
#include "UnixTool.h"

#include "TempFolder.h"

#include <windows.h>

namespace kestrune::test {

std::string UnixPath(const std::wstring& path) {
    using Convert = char*(CDECL*)(const wchar_t*);
    // Wine's kernel32 exports this function and Windows' own does not, so the lookup, done once,
    // also tells the two apart.
    static const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return {};
    char* name = convert(path.c_str());
    if (!name) return {};
    std::string result(name);
    // The name lies on the process heap and belongs to the caller, so it is freed after the copy.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

bool WaitFor(const std::function<bool()>& done) {
    // 6000 sleeps of 10 ms make the minute. The condition is tried before the first sleep.
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        Sleep(10);
    }
    return false;
}

bool StartUnixTool(const std::wstring& tool, const std::vector<std::string>& arguments) {
    std::wstring commandLine = tool;
    for (const std::string& argument : arguments) {
        // Quotes hold an argument with blanks together; inside it there must be no double quote.
        commandLine += L" \"";
        for (char c : argument) commandLine += static_cast<wchar_t>(static_cast<unsigned char>(c));
        commandLine += L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const std::wstring program = L"Z:\\bin\\" + tool;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

int RunUnixShell(const std::string& command, const std::wstring& statusFile) {
    const std::string script = command + " 2>/dev/null; echo $? > '" + UnixPath(statusFile) + "'";
    if (!StartUnixTool(L"sh", {"-c", script})) return -1;
    // The shell creates the file before echo fills it, so the wait is for content, not for
    // existence.
    if (!WaitFor([&] { return !ReadAll(statusFile).empty(); })) return -1;
    const int exitStatus = std::stoi(ReadAll(statusFile));
    DeleteFileW(statusFile.c_str());
    return exitStatus;
}

}  // namespace kestrune::test
