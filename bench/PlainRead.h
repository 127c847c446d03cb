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

// Reads every file of a tree whole, folder by folder, in the order of the
// folder search: the least a check that reads every byte can cost. Returns
// the number of files.
size_t ReadWholeTree(const std::wstring& folder);

}  // namespace kestrune::bench
