/*
 * True only where CI holds "true" in any letter case; longer values fail.
 */
#include "SkipUnless.h"

#include <windows.h>

namespace kestrune::test {

bool RunsInCi() {
    wchar_t value[8] = {};
    const DWORD length = GetEnvironmentVariableW(L"CI", value, 8);
    return length > 0 && length < 8 && lstrcmpiW(value, L"true") == 0;
}

}  // namespace kestrune::test
