#pragma once

#include <cstdint>

namespace kestrune {

// Whether two last-write times, in 100 ns ticks, name the same moment as far
// as the drives they come from can tell: a FAT drive keeps times to 2 s and
// exFAT to 10 ms, so a copy there, or from there, may differ by less than 2 s
// from what a finer drive kept. Only a time that such a drive could hold, a
// whole number of 10 ms, is taken as rounded.
bool SameModificationTime(uint64_t a, uint64_t b);

}  // namespace kestrune
