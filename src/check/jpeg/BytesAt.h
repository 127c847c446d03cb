#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <string>

namespace kestrune {

// Reads the count bytes of a file from an offset on into buffer; false when
// the file has fewer there or reading fails.
bool ReadAt(ByteSource& file, int64_t offset, char* buffer, size_t count);

// The count bytes of a file from an offset on; empty when the file has fewer
// there or reading fails.
std::string BytesAt(ByteSource& file, int64_t offset, size_t count);

}  // namespace kestrune
