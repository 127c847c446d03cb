#pragma once

#include <cstdint>
#include <string>

namespace kestrune::bench {

// Reads a whole file front to back in chunks of the size the JPEG walk reads
// at most, the least a walk over the file can cost. Returns the bytes read.
uint64_t ReadWholeFile(const std::wstring& path);

}  // namespace kestrune::bench
