#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

// What a run will check: its files and their bytes.
struct RunTotal {
    uint64_t files = 0;
    uint64_t bytes = 0;
    bool operator==(const RunTotal&) const = default;
};

// How far a thorough run has come and how long it will still take: the files
// and bytes checked so far against the count of what it will check, once that
// is known, and the time left at the pace the run has had since it started.
// The share is measured in bytes, or in files where the counted files hold
// none; it never passes the whole, even when files came after the count.
class RunProgress {
public:
    // The first seconds of a run say little of its pace: no time left before them.
    static constexpr uint64_t kEstimateAfterMs = 5000;

    // Part of a whole, in one measure.
    struct Share {
        uint64_t done = 0;
        uint64_t all = 0;
    };

    explicit RunProgress(uint64_t startMs) : startMs_(startMs) {}
    void FileChecked(uint64_t bytes) {
        ++files_;
        bytes_ += bytes;
    }
    void CountKnown(RunTotal total) { total_ = total; }

    uint64_t Files() const { return files_; }
    uint64_t Bytes() const { return bytes_; }
    // Nothing before the count is known.
    std::optional<Share> Done() const;
    std::optional<unsigned> Percent() const;
    // Nothing before the count is known, in the run's first seconds, or while nothing has been read.
    std::optional<uint64_t> SecondsLeft(uint64_t nowMs) const;

    // "1.234 Dateien, 5,6 GB geprüft" until the count is known, then
    // "37 % · 1.234 von 20.000 Dateien", with " · noch etwa 12 Min." once the
    // time left is known.
    std::wstring Text(uint64_t nowMs) const;
    // "noch etwa 12 Min." once SecondsLeft is known.
    std::optional<std::wstring> TimeLeft(uint64_t nowMs) const;

private:

    uint64_t startMs_;
    uint64_t files_ = 0;
    uint64_t bytes_ = 0;
    std::optional<RunTotal> total_;
};

}  // namespace kestrune
