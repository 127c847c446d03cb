#pragma once

#include <cstdint>
#include <string>

namespace kestrune {

// How far a thorough run has come, in German with its separators, such as
// "1.234 Dateien, 5,6 GB geprüft": the files, then the bytes read in the
// largest binary unit from MB up that keeps the figure at or above 1.
std::wstring CheckedAmountText(uint64_t files, uint64_t bytes);

}  // namespace kestrune
