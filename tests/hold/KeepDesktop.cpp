// Keeps Wine's desktop in use for a whole test run, until the server ends it.
// Wine closes its desktop a second after the last program that used it has
// ended, and a test program that starts in that second finds a desktop on its
// way out and cannot make a window. Started before the tests with its output
// going nowhere, so that the desktop it starts holds no test's output open.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (!GetDesktopWindow()) return 1;
    Sleep(INFINITE);
    return 0;
}
