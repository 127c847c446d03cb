#pragma once

#include <string>
#include <vector>

namespace kestrune {

// Exit codes of the console program, for scripts and the Task Scheduler.
enum ConsoleExitCode : int {
    kNoSuspect = 0,
    kSuspectsFound = 1,
    kFailed = 2,
};

// The console program: checks the folder its arguments name with the same
// check run as the window, lists the suspects on standard output or saves them
// to a file, and reports errors in German on standard error.
int RunConsoleProgram(const std::vector<std::wstring>& arguments);

}  // namespace kestrune
