// Stands in for the program Windows associates with an image: writes the path
// it was asked to open at the end of the file named by KESTRUNE_RECORD_TO, so
// that every open shows, one after another.
#include <windows.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t target[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KESTRUNE_RECORD_TO", target, MAX_PATH)) return 1;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 2) return 1;
    HANDLE file = CreateFileW(target, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, arguments[1], static_cast<DWORD>(lstrlenW(arguments[1]) * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    LocalFree(arguments);
    return 0;
}
