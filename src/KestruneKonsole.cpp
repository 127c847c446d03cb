#include "console/ConsoleProgram.h"
#include "platform/CommandLine.h"

#include <windows.h>

int main() {
    // The system's own splitting, the same as for the window's folder argument.
    return kestrune::RunConsoleProgram(kestrune::CommandLineArguments(GetCommandLineW()));
}
