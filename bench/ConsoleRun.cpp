#include "ConsoleRun.h"

#include "Stopwatch.h"
#include "WineCpu.h"

#include "platform/Error.h"
#include "platform/UniqueHandle.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>

namespace kestrune::bench {

namespace {

constexpr DWORD kMemoryPollMs = 50;

// A Unix path as Wine's Z: drive shows it.
std::wstring WindowsPath(const std::wstring& unixPath) {
    std::wstring path = L"Z:" + unixPath;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// The lines the program wrote, each a suspect.
size_t CountLines(HANDLE file) {
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    size_t lines = 0;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        lines += static_cast<size_t>(std::count(buffer, buffer + read, '\n'));
    return lines;
}

}  // namespace

int TimeConsoleRun(const std::wstring& folder, const std::wstring& options, const char* name,
                   const std::wstring& otherProgram) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const FileHandle output(CreateFileW((std::wstring(temp) + L"kestrune-console-bench.txt").c_str(),
                                        GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!output.Valid()) throw Error(L"no file for the console program's output");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output.Get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // The build names its console program by its Unix path.
    const std::wstring program = otherProgram.empty() ? WindowsPath(KESTRUNE_KONSOLE_EXE_W) : otherProgram;
    std::wstring commandLine = L"\"" + program + L"\" \"" + folder + L"\" " + options;

    const WineCpu server("wineserver");
    const double serverBefore = server.Seconds();
    const Stopwatch watch;
    PROCESS_INFORMATION started{};
    // Suspended until its processes can be found for their processor time.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &started))
        throw Error(L"KestruneKonsole.exe cannot be started");
    const FileHandle process(started.hProcess);
    const FileHandle thread(started.hThread);
    const Stopwatch probing;
    const WineCpu console("KestruneKonsole.exe");
    // Finding the processes takes some 20 ms, which are the bench's, not the program's.
    const double probed = probing.Seconds();
    ResumeThread(thread.Get());
    // The system keeps the peak; asked now and then, the last answer before the end holds it.
    PROCESS_MEMORY_COUNTERS memory{};
    SIZE_T peakWorkingSet = 0;
    do {
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(process.Get(), &memory, sizeof memory))
            peakWorkingSet = std::max(peakWorkingSet, memory.PeakWorkingSetSize);
    } while (WaitForSingleObject(process.Get(), kMemoryPollMs) == WAIT_TIMEOUT);
    const double seconds = watch.Seconds() - probed;
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    if (exitCode > 1) throw Error(L"KestruneKonsole.exe failed with exit code " + std::to_wstring(exitCode));
    std::printf("%s_ms=%.0f %s_cpu_ms=%.0f %s_server_ms=%.0f %s_peak_ws_kb=%zu suspects=%zu\n", name, seconds * 1000,
                name, console.Seconds() * 1000, name, (server.Seconds() - serverBefore) * 1000, name,
                static_cast<size_t>(peakWorkingSet / 1024), CountLines(output.Get()));
    return 0;
}

}  // namespace kestrune::bench
