#pragma once

#include <string>

namespace kestrune::bench {

// Times KestruneKonsole.exe checking the folder as a scheduled task would,
// with the given options after it, from its start until it has ended, with
// its standard output going to a file. Prints NAME_ms, the program's and the
// wineserver's processor time, its peak working set and the number of
// suspects it listed, the figures named by name ("console", "thorough").
// OTHERPROGRAM, when given, is another build's KestruneKonsole.exe to time instead
// of this build's, so two builds can take turns on the same files.
int TimeConsoleRun(const std::wstring& folder, const std::wstring& options = L"", const char* name = "console",
                   const std::wstring& otherProgram = L"");

}  // namespace kestrune::bench
