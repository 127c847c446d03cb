#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune::bench {

// The chunk of a plain read: the largest the JPEG walk read at a time when
// this baseline was set. Fixed here, so the baseline stays the same work
// whatever the check itself reads.
constexpr size_t kPlainReadChunk = 128 * 1024;

// Reads a whole file front to back in chunks of kPlainReadChunk, the least a
// walk over the file can cost. Returns the bytes read.
uint64_t ReadWholeFile(const std::wstring& path);

}  // namespace kestrune::bench
