#pragma once

#include "check/Verdict.h"

#include <string>

namespace kestrune {

// Why a suspect is listed, as a short German sentence for a tooltip or a
// line of the console program; empty for a file that passes.
std::wstring ReasonText(const Verdict& verdict);

}  // namespace kestrune
