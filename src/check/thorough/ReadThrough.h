#pragma once

#include "check/thorough/ForwardReader.h"

#include <cstdint>

namespace kestrune {

// Reads the next count bytes without looking at them, so that a sector the
// system cannot read shows as an error; returns how many there were, fewer
// than count where the file ends first.
uint64_t ReadThrough(ForwardReader& file, uint64_t count);

}  // namespace kestrune
