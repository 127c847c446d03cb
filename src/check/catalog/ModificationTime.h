#pragma once

#include <cstdint>

namespace kestrune {

// Whether two last-write times, in 100 ns ticks, name the same moment as far
// as the drives and copies they come from can tell. A drive or a copy that
// keeps times coarser than NTFS (FAT's 2 s; 1 s of ext3, zip and tar; exFAT's
// 10 ms; the milliseconds or microseconds of many copy tools and network file
// systems) rounds or cuts the time: a time that is a whole number of such a
// step is the same as one less than a step from it. Across a change of
// daylight-saving time Windows shows a FAT drive's times an hour off, so an
// hour apart, within those steps, is the same moment too.
bool SameModificationTime(uint64_t a, uint64_t b);

}  // namespace kestrune
