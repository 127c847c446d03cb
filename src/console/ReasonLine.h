#pragma once

#include "check/Verdict.h"

#include <string>

namespace kestrune {

// A line of the console program's list with reasons, without its line end:
// the file's path, a tab and why the file is listed. A tab never stands in a
// path, so a script splits the line at its first one.
std::wstring ReasonLine(const std::wstring& path, const Verdict& verdict);

}  // namespace kestrune
