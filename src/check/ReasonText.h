#pragma once

#include "check/Verdict.h"

#include <cstdint>
#include <string>

namespace kestrune {

// Why a suspect is listed, as a short German sentence for a tooltip or a
// line of the console program; empty for a file that passes.
std::wstring ReasonText(const Verdict& verdict);

// "03.05.2026": the day of a time in 100 ns ticks since 1601 (UTC), in the
// time zone of this computer; empty for 0.
std::wstring DayText(uint64_t ticks);

}  // namespace kestrune
