// Moves one file with the program's own move and nothing else, so that a test
// can end it from outside while it moves. Exit code 0 when the move succeeded.
#include "platform/FileServices.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    return kestrune::RelocateFile(argv[1], argv[2]) ? 0 : 1;
}
