// Times a check run through the real window, from outside, as a user starts
// it: from the click on "Dateien überprüfen ..." until the inputs are enabled
// again. Meanwhile asks the window for an answer every 50 ms and keeps the
// longest wait; afterwards reads the program's peak working set.
#include "BusyWatch.h"
#include "Driver.h"
#include "Stopwatch.h"
#include "WineCpu.h"
#include "ui/MainFormIds.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>

using namespace kestrune;
using namespace kestrune::bench;
using namespace kestrune::test;

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrune_window_run FOLDER\n");
        return 2;
    }
    RunningProgram program;
    if (!program.Type(ids::Edit1, argv[1])) {
        std::fprintf(stderr, "kestrune_window_run: the folder could not be typed in\n");
        return 1;
    }
    HWND checkButton = program.Control(ids::Button1);

    const WineCpu programCpu("Kestrune.exe");
    const WineCpu serverCpu("wineserver");
    const WineCpu driverCpu("kestrune_window_run.exe");
    const double programBefore = programCpu.Seconds();
    const double serverBefore = serverCpu.Seconds();
    const double driverBefore = driverCpu.Seconds();
    program.Click(ids::Button1);
    const Stopwatch run;
    // The click is taken once the inputs lock; only then can their release mean the end.
    if (!WaitUntil([&] { return !IsWindowEnabled(checkButton); })) {
        std::fprintf(stderr, "kestrune_window_run: the inputs never locked, so the run's end cannot be seen\n");
        return 1;
    }

    const BusyWatch watch = WatchWhileBusy(program, checkButton);
    if (watch.programEnded) {
        std::fprintf(stderr, "kestrune_window_run: the program ended during the run\n");
        return 1;
    }
    const double runSeconds = run.Seconds();
    const double programSeconds = programCpu.Seconds() - programBefore;
    const double serverSeconds = serverCpu.Seconds() - serverBefore;
    const double driverSeconds = driverCpu.Seconds() - driverBefore;

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(program.Process(), &memory, sizeof memory);
    std::printf("checkrun_ms=%.0f checkrun_cpu_ms=%.0f checkrun_server_ms=%.0f checkrun_driver_ms=%.0f suspects=%d "
                "longest_wait_ms=%.0f peak_ws_kb=%zu\n",
                runSeconds * 1000, programSeconds * 1000, serverSeconds * 1000, driverSeconds * 1000,
                program.ListCount(), watch.longestWaitSeconds * 1000, memory.PeakWorkingSetSize / 1024);
    return 0;
}
