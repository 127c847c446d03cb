#pragma once

#include <cstddef>
#include <string>

namespace kestrune::bench {

// The least a check of the tree can cost: one search per folder, and on every
// image file exactly the per-file work of the program's end check as it stands
// (one open with sharing denied, its reads, the close; the existence query only
// for a file that cannot be opened). Judges nothing. Returns the number of
// image files it opened and read.
size_t FloorWalk(const std::wstring& folder);

// The same per-file work on one image file, named by its path; true when it
// could be opened and read. The floor of checking a given list of files.
bool FloorRead(const std::wstring& path);

}  // namespace kestrune::bench
