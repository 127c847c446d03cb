#pragma once

#include <string>

namespace kestrune::bench {

// Times KestruneKonsole.exe checking the folder as a scheduled task would,
// from its start until it has ended, with its standard output going to a file.
// Prints console_ms, the program's and the wineserver's processor time and
// the number of suspects it listed.
int TimeConsoleRun(const std::wstring& folder);

}  // namespace kestrune::bench
