#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrune {

// zlib's inflate state and the buffer it inflates into, made once and reset
// for each stream: its window, tables and buffer are not allocated and
// faulted in anew for every file.
class Inflater {
public:
    // Large enough that inflate runs in long stretches, small enough to stay in the cache.
    static constexpr size_t kOutBytes = size_t{128} << 10;

    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The state, ready for a new stream.
    z_stream& Reset();
    uint8_t* Out() { return out_.get(); }

private:
    z_stream stream_{};
    std::unique_ptr<uint8_t[]> out_;
};

}  // namespace kestrune
