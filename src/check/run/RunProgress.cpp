/*
 * Turns the files and bytes checked so far into a share, a percentage, a time estimate and the
 * progress text. These build on Done, so without a total there is no share or estimate, and Text
 * falls back to the plain amount.
 */
#include "check/run/RunProgress.h"

#include "check/run/CheckedAmount.h"

#include <algorithm>

namespace kestrune {

std::optional<RunProgress::Share> RunProgress::Done() const {
    if (!total_) return std::nullopt;
    if (total_->bytes == 0) return Share{std::min(files_, total_->files), total_->files};
    return Share{std::min(bytes_, total_->bytes), total_->bytes};
}

std::optional<unsigned> RunProgress::Percent() const {
    const std::optional<Share> done = Done();
    if (!done) return std::nullopt;
    // A count that found no files gives 0 of 0, which counts as finished and must not reach the
    // division.
    if (done->all == 0) return 100;
    // The cast rounds down, so 999 of 1000 shows as 99.
    return static_cast<unsigned>(static_cast<long double>(done->done) * 100 / done->all);
}

std::optional<uint64_t> RunProgress::SecondsLeft(uint64_t nowMs) const {
    const std::optional<Share> done = Done();
    const uint64_t elapsedMs = nowMs - startMs_;
    // With 25 of 100 bytes done after 10,000 ms, 75 * 10,000 / 25 / 1000 gives 30 seconds.
    if (!done || done->done == 0 || elapsedMs < kEstimateAfterMs) return std::nullopt;
    // At the pace so far: the part left takes as long against the part done as the time gone by.
    return static_cast<uint64_t>(static_cast<long double>(done->all - done->done) * elapsedMs / done->done / 1000);
}

std::optional<std::wstring> RunProgress::TimeLeft(uint64_t nowMs) const {
    const std::optional<uint64_t> seconds = SecondsLeft(nowMs);
    if (!seconds) return std::nullopt;
    return TimeLeftText(*seconds);
}

std::wstring RunProgress::Text(uint64_t nowMs) const {
    const std::optional<unsigned> percent = Percent();
    if (!percent) return CheckedAmountText(files_, bytes_);
    const std::optional<std::wstring> timeLeft = TimeLeft(nowMs);
    return CheckedShareText(*percent, files_, total_->files) + (timeLeft ? L" · " + *timeLeft : L"");
}

}  // namespace kestrune
