#pragma once

#include <string>
#include <vector>

namespace kestrune {

// The arguments of a command line after the program's name, split and
// unquoted by the rules Windows programs follow, as the shell and "Senden an"
// quote them; a drive's root quoted as "D:\" comes out as D:\.
std::vector<std::wstring> CommandLineArguments(const wchar_t* commandLine);

}  // namespace kestrune
