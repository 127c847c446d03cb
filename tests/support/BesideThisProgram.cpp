/*
 * Finds a neighbouring program from the running executable's own path, so the current folder plays
 * no part.
 */
#include "BesideThisProgram.h"

#include <windows.h>

namespace kestrune::test {

std::wstring BesideThisProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring path = self;
    return path.substr(0, path.rfind(L'\\') + 1) + name;
}

}  // namespace kestrune::test
