#pragma once

#include "Driver.h"
#include "Stopwatch.h"

#include <windows.h>

#include <algorithm>
#include <functional>

namespace kestrune::bench {

// What watching a long action of the program through its window saw.
struct BusyWatch {
    double longestWaitSeconds = 0;
    bool programEnded = false;
};

// Waits while the button stays disabled, as the inputs are during a long
// action, and asks the window for an answer (WM_NULL) every 50 ms, keeping
// the longest wait; onPing runs after each answer.
inline BusyWatch WatchWhileBusy(const test::RunningProgram& program, HWND button,
                                const std::function<void()>& onPing = {}) {
    constexpr double kPingSeconds = 0.050;
    BusyWatch watch;
    const Stopwatch run;
    double nextPing = 0;
    while (!IsWindowEnabled(button)) {
        // A program that ended never enables its inputs again.
        if (WaitForSingleObject(program.Process(), 0) == WAIT_OBJECT_0) {
            watch.programEnded = true;
            return watch;
        }
        if (run.Seconds() >= nextPing) {
            DWORD_PTR ignored = 0;
            const Stopwatch asked;
            SendMessageTimeoutW(program.Window(), WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
            watch.longestWaitSeconds = std::max(watch.longestWaitSeconds, asked.Seconds());
            if (onPing) onPing();
            nextPing = run.Seconds() + kPingSeconds;
        }
        // Looking seldom keeps the driver from taking the CPU it shares with the program.
        Sleep(10);
    }
    return watch;
}

}  // namespace kestrune::bench
