// Keeps Wine's desktop in use for a whole test run, until the server ends it.
// Wine closes its desktop a second after the last program that used it has
// ended, and a test program that starts in that second finds a desktop on its
// way out and cannot make a window. Started before the tests with its output
// going nowhere, so that the desktop it starts holds no test's output open.
// Makes the file it is given once the desktop is there; exit code 1 when it
// cannot.
#include "platform/CommandLine.h"
#include "platform/UniqueHandle.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::vector<std::wstring> arguments = kestrune::CommandLineArguments(GetCommandLineW());
    if (arguments.size() != 1 || !GetDesktopWindow()) return 1;
    const kestrune::FileHandle ready(
        CreateFileW(arguments[0].c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!ready.Valid()) return 1;
    Sleep(INFINITE);
    return 0;
}
