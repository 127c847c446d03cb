/*
 * Ties zlib's inflate state to the object's lifetime, with failed set-up or reset thrown as
 * bad_alloc.
 */
#include "check/thorough/png/Inflater.h"

#include <new>

namespace kestrune {

Inflater::Inflater() : out_(std::make_unique_for_overwrite<uint8_t[]>(kOutBytes)) {
    if (inflateInit(&stream_) != Z_OK) throw std::bad_alloc();
}

Inflater::~Inflater() { inflateEnd(&stream_); }

z_stream& Inflater::Reset() {
    if (inflateReset(&stream_) != Z_OK) throw std::bad_alloc();
    // inflateReset leaves next_in, avail_in, next_out and avail_out as the last stream left them.
    return stream_;
}

}  // namespace kestrune
