/*
 * Consumes the file one buffered piece at a time, asking for more only when nothing is left, and
 * stops early when that fails.
 */
#include "check/thorough/ReadThrough.h"

#include <algorithm>

namespace kestrune {

uint64_t ReadThrough(ForwardReader& file, uint64_t count) {
    uint64_t read = 0;
    while (read < count) {
        if (file.Available() == 0 && !file.Fill(1)) break;
        const size_t taken = static_cast<size_t>(std::min<uint64_t>(count - read, file.Available()));
        file.Consume(taken);
        read += taken;
    }
    return read;
}

}  // namespace kestrune
