#pragma once

#include "TempFolder.h"

#include <string>

namespace kestrune::test {

// A folder on a drive as a path on a share of this computer,
// "\\localhost\c$\...", ending in "\": on Windows the drive's administrative
// share; under Wine, which reaches no network, the share that a link in the
// prefix's dosdevices\unc maps to the drive, made here where it is missing.
// Empty where the share cannot be reached. temp holds a file on the way.
std::wstring OnLocalShare(const TempFolder& temp, const std::wstring& folder);

}  // namespace kestrune::test
