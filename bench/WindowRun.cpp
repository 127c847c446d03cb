// Times a check run through the real window, from outside, as a user starts
// it: from the click on "Dateien überprüfen ..." until the inputs are enabled
// again. Meanwhile asks the window for an answer every 50 ms and keeps the
// longest wait; afterwards reads the program's peak working set.
#include "Driver.h"
#include "ui/MainFormIds.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

using namespace kestrune;
using namespace kestrune::test;

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LONGLONG TicksPer50Ms() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart / 20;
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrune_window_run FOLDER\n");
        return 2;
    }
    RunningProgram program;
    program.Type(ids::Edit1, argv[1]);
    HWND checkButton = program.Control(ids::Button1);

    program.Click(ids::Button1);
    const LARGE_INTEGER start = Now();
    // The click is taken once the inputs lock; only then can their release mean the end.
    WaitUntil([&] { return !IsWindowEnabled(checkButton); }, 10000);

    double longestWait = 0;
    LARGE_INTEGER end = start;
    LARGE_INTEGER nextPing = start;
    while (!IsWindowEnabled(checkButton)) {
        const LARGE_INTEGER now = Now();
        if (Milliseconds(nextPing, now) >= 0) {
            DWORD_PTR ignored = 0;
            const LARGE_INTEGER asked = Now();
            SendMessageTimeoutW(program.Window(), WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
            const double wait = Milliseconds(asked, Now());
            if (wait > longestWait) longestWait = wait;
            nextPing = Now();
            nextPing.QuadPart += TicksPer50Ms();
        }
        // Looking seldom keeps the driver from taking the CPU it shares with the program.
        Sleep(10);
    }
    end = Now();

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(program.Process(), &memory, sizeof memory);
    std::printf("checkrun_ms=%.0f suspects=%d longest_wait_ms=%.0f peak_ws_kb=%zu\n", Milliseconds(start, end),
                program.ListCount(), longestWait, memory.PeakWorkingSetSize / 1024);
    return 0;
}
