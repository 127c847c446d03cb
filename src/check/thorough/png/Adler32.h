#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune {

// The Adler-32 of bytes, going on from adler (1 for none yet), as a zlib
// stream's end holds it: sixteen bytes a step with the vector instructions
// every x64 processor has, several times as fast as zlib's own loop.
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t count);

}  // namespace kestrune
