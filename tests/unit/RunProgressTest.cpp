#include "check/run/CheckedAmount.h"
#include "check/run/RunProgress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {
namespace {

constexpr uint64_t kMinute = 60;
constexpr uint64_t kHour = 60 * kMinute;

TEST(TimeLeftText, IsRoundedAsAPersonSaysIt) {
    const struct {
        uint64_t seconds;
        const wchar_t* text;
    } cases[] = {
        {0, L"noch weniger als 1 Min."},
        {59, L"noch weniger als 1 Min."},
        {60, L"noch etwa 1 Min."},
        {89, L"noch etwa 1 Min."},
        {90, L"noch etwa 2 Min."},
        {12 * kMinute + 20, L"noch etwa 12 Min."},
        {59 * kMinute + 29, L"noch etwa 59 Min."},
        // From an hour on to ten minutes, and the minutes left out when there are none.
        {59 * kMinute + 30, L"noch etwa 1 Std."},
        {kHour + 4 * kMinute, L"noch etwa 1 Std."},
        {kHour + 5 * kMinute, L"noch etwa 1 Std. 10 Min."},
        {2 * kHour + 10 * kMinute, L"noch etwa 2 Std. 10 Min."},
        {2 * kHour + 56 * kMinute, L"noch etwa 3 Std."},
        {9 * kHour + 54 * kMinute, L"noch etwa 9 Std. 50 Min."},
        // From ten hours on to the hour.
        {9 * kHour + 55 * kMinute, L"noch etwa 10 Std."},
        {14 * kHour + 29 * kMinute, L"noch etwa 14 Std."},
        {1000 * kHour, L"noch etwa 1.000 Std."},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeLeftText(seconds), text) << seconds;
}

TEST(RunProgress, TellsTheShareOnceCountedAndTheTimeLeftAfterTheFirstSeconds) {
    constexpr uint64_t kStart = 1'000'000;
    constexpr uint64_t kMB = uint64_t{1} << 20;
    RunProgress progress(kStart);
    for (int i = 0; i < 1234; ++i) progress.FileChecked(i < 1000 ? 4 * kMB : 0);
    // Before the count: as far as it has come, no share, no time.
    EXPECT_EQ(progress.Text(kStart + 60'000), L"1.234 Dateien, 3,9 GB geprüft");
    EXPECT_EQ(progress.Percent(), std::nullopt);
    EXPECT_EQ(progress.TimeLeft(kStart + 60'000), std::nullopt);

    // 4,000 MB of 10,000 MB: 40 %, in bytes, not in files.
    progress.CountKnown(RunTotal{20'000, 10'000 * kMB});
    EXPECT_EQ(progress.Percent(), 40u);
    // No estimate yet in the first seconds.
    EXPECT_EQ(progress.Text(kStart + RunProgress::kEstimateAfterMs - 1), L"40 % · 1.234 von 20.000 Dateien");
    // Then the rest at the pace so far: 6,000 MB at 4,000 MB a minute.
    EXPECT_EQ(progress.Text(kStart + 60'000), L"40 % · 1.234 von 20.000 Dateien · noch etwa 2 Min.");
    EXPECT_EQ(progress.SecondsLeft(kStart + 10'000), 15u);
    EXPECT_EQ(progress.TimeLeft(kStart + 10'000), L"noch weniger als 1 Min.");
    EXPECT_EQ(progress.TimeLeft(kStart + 2'800'000), L"noch etwa 1 Std. 10 Min.");
}

TEST(RunProgress, HasNoEstimateWhileNothingIsReadAndNeverPassesTheWhole) {
    RunProgress progress(0);
    progress.CountKnown(RunTotal{2, 100});
    progress.FileChecked(0);
    EXPECT_EQ(progress.Percent(), 0u);
    EXPECT_EQ(progress.TimeLeft(60'000), std::nullopt);
    // Files that came after the count.
    progress.FileChecked(150);
    progress.FileChecked(50);
    EXPECT_EQ(progress.Percent(), 100u);
    EXPECT_EQ(progress.Text(60'000), L"100 % · 3 von 2 Dateien · noch weniger als 1 Min.");
}

TEST(RunProgress, CountsInFilesWhenTheCountedFilesHoldNoBytes) {
    RunProgress progress(0);
    progress.CountKnown(RunTotal{4, 0});
    progress.FileChecked(0);
    EXPECT_EQ(progress.Percent(), 25u);
    EXPECT_EQ(progress.SecondsLeft(6'000), 18u);
    RunProgress none(0);
    none.CountKnown(RunTotal{});
    EXPECT_EQ(none.Percent(), 100u);
    EXPECT_EQ(none.Text(0), L"100 % · 0 von 0 Dateien");
}

}  // namespace
}  // namespace kestrune
