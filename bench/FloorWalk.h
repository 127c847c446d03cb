#pragma once

#include <cstddef>
#include <string>

namespace kestrune::bench {

// The least a check of the tree can cost: one search per folder, and on every
// image file exactly the per-file work of a check run (the existence query,
// then the end check). Returns the number of suspects.
size_t FloorWalk(const std::wstring& folder);

}  // namespace kestrune::bench
