#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <string>

namespace kestrune {

// The count bytes of a file from an offset on; empty when the file has fewer
// there or reading fails.
std::string BytesAt(ByteSource& file, int64_t offset, size_t count);

}  // namespace kestrune
