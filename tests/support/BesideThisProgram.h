#pragma once

#include <string>

namespace kestrune::test {

// The full path of a program built beside the running test, such as a helper it starts.
std::wstring BesideThisProgram(const wchar_t* name);

}  // namespace kestrune::test
