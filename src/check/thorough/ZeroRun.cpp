/*
 * Looks for a long run of zero bytes, carrying the length of an unfinished run from one piece to
 * the next. Look goes by words of eight bytes and finishes byte by byte; once a run is found, it
 * keeps returning the same place. ZerosAhead tests only the next bytes and does not consume them.
 */
#include "check/thorough/ZeroRun.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kestrune {

static_assert(std::endian::native == std::endian::little, "the word scan takes the first byte as the lowest");

std::optional<uint64_t> ZeroRunFinder::Look(const uint8_t* bytes, size_t count) {
    if (found_) return found_;
    size_t at = 0;
    const auto endRunAt = [&](size_t end) -> std::optional<uint64_t> {
        // If 100 bytes came before this piece and a run of 32 ends 10 bytes into it, the run began
        // at 78.
        if (run_ >= kZeroRunBytes) found_ = looked_ + end - run_;
        return found_;
    };
    for (; at + 8 <= count; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        if (word == 0) {
            run_ += 8;
            if (endRunAt(at + 8)) return found_;
            continue;
        }
        // The word's first zero bytes end the run so far; its last ones start the next.
        const size_t leading = static_cast<size_t>(std::countr_zero(word)) / 8;
        run_ += leading;
        if (endRunAt(at + leading)) return found_;
        run_ = static_cast<size_t>(std::countl_zero(word)) / 8;
    }
    for (; at < count; ++at) {
        run_ = bytes[at] == 0 ? run_ + 1 : 0;
        if (endRunAt(at + 1)) return found_;
    }
    looked_ += count;
    return std::nullopt;
}

bool ZerosAhead(ForwardReader& file) {
    if (!file.Fill(kZeroRunBytes)) return false;
    const uint8_t* bytes = file.Data();
    return std::all_of(bytes, bytes + kZeroRunBytes, [](uint8_t byte) { return byte == 0; });
}

}  // namespace kestrune
