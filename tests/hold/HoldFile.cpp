// Holds one file open with sharing denied until its standard input ends, so
// that a test sees the file held by another program. Writes one line to its
// standard output once it holds the file; exit code 1 when it cannot.
#include "platform/UniqueHandle.h"

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const kestrune::FileHandle file(CreateFileW(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.Valid()) return 1;
    DWORD done = 0;
    if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &done, nullptr)) return 1;
    char byte = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &done, nullptr) && done > 0) {
    }
    return 0;
}
