/*
 * Pins down the rules by which the catalog judges a file, as tables of cases without a disk or a
 * clock. SameModificationTime decides whether two times mean the same write, PlanFor whether a
 * file may be compared by its checksum first, and AfterJudging what is listed, recorded and
 * counted after a full check. The cases share one record, and every moment, the present included,
 * is a constant, so an expected value can be traced back to where it came from.
 */
#include "check/catalog/CatalogRules.h"
#include "check/catalog/ModificationTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrune {
namespace {

// The version of the running check; kVersion - 1 in the cases stands for a record made by an
// earlier one.
constexpr int kVersion = 3;
// File times count steps of 100 ns, ten million to the second.
constexpr uint64_t kSecond = 10'000'000;
// A last write as NTFS keeps it, to the 100 ns, and the same moment as a FAT drive keeps it: the next even second.
constexpr uint64_t kWritten = 133'600'000'001'234'567;
// kWritten lies 1'234'567 steps past an even second and this 20'000'000, so rounding up moved the
// time by 18'765'433 steps, about 1.88 s.
constexpr uint64_t kWrittenOnFat = 133'600'000'020'000'000;
// The three moments from here on differ, so a result shows which of them was carried over and
// which was set anew.
constexpr uint64_t kWholeSince = 133'500'000'000'000'000;
constexpr uint64_t kSeenWhole = 133'550'000'000'000'000;
constexpr uint64_t kNow = 133'700'000'000'000'000;

// The sums in these tests are told apart by their first byte.
Checksum Sum(uint8_t first) {
    Checksum sum;
    sum.bytes[0] = first;
    return sum;
}

// The second sum decides what a differing first one means: 2 again is a change of metadata, 4 a
// change of the image data.
const ContentSums kRecorded{Sum(1), Sum(2)};
const ContentSums kOtherMetadata{Sum(3), Sum(2)};
const ContentSums kOtherImage{Sum(3), Sum(4)};
const FileState kState{1000, kWritten};
const CatalogRecord kRecord{kState, kRecorded, kWholeSince, kSeenWhole, kVersion};

TEST(ModificationTime, DiffersOnlyByWhatACoarserDriveRounds) {
    // The size of a gap does not decide by itself: 1.88 s up to an even second passes as rounding,
    // while a gap of 100 ns between two fine times is an edit. In the last case the times end in
    // 1'230'000 and 1'240'000; both are whole milliseconds, so neither can be the other one
    // rounded.
    struct Case {
        const char* what;
        uint64_t a;
        uint64_t b;
        bool same;
    } cases[] = {
        {"equal", kWritten, kWritten, true},
        {"rounded up to FAT's 2 s", kWritten, kWrittenOnFat, true},
        {"the other way round", kWrittenOnFat, kWritten, true},
        {"2 s and more apart", kWritten, kWrittenOnFat + 2 * kSecond, false},
        {"an edit a second later", kWritten, kWritten + kSecond, false},
        {"an edit 100 ns later", kWritten, kWritten + 1, false},
        {"an edit a millisecond later, on a drive of milliseconds", kWritten - kWritten % 10'000,
         kWritten - kWritten % 10'000 + 10'000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameModificationTime(c.a, c.b), c.same) << c.what;

    // Each step a drive or a copy keeps times in, with a change of daylight-saving time on top.
    constexpr uint64_t kHour = 3600 * kSecond;
    // Apart from FAT's, the times are cut downwards: the last digits 1'234'567 become 0 for 1 s,
    // 1'200'000 for 10 ms, 1'230'000 for 1 ms and 1'234'560 for 1 us.
    struct Cut {
        const char* what;
        uint64_t time;
    } cuts[] = {
        {"FAT's 2 s", kWrittenOnFat},
        {"1 s", kWritten - kWritten % kSecond},
        {"10 ms", kWritten - kWritten % 100'000},
        {"1 ms", kWritten - kWritten % 10'000},
        {"1 us", kWritten - kWritten % 10},
        {"100 ns", kWritten},
    };
    for (const Cut& cut : cuts) {
        // Either time may be the coarser one, since the record or the file can lie on the coarser
        // drive, so both orders must agree.
        EXPECT_TRUE(SameModificationTime(kWritten, cut.time)) << cut.what;
        EXPECT_TRUE(SameModificationTime(cut.time, kWritten)) << cut.what;
        EXPECT_TRUE(SameModificationTime(kWritten, cut.time + kHour)) << cut.what << " an hour later";
        EXPECT_TRUE(SameModificationTime(kWritten, cut.time - kHour)) << cut.what << " an hour earlier";
        EXPECT_FALSE(SameModificationTime(kWritten, cut.time + kHour + 3 * kSecond)) << cut.what << " 1 h 3 s later";
        // For FAT's time this ends just 1.12 s before the shifted original, less than FAT's step.
        // It is still another time: it falls on an odd second, which FAT cannot hold, and the
        // finer steps cut off less than a second.
        EXPECT_FALSE(SameModificationTime(kWritten, cut.time - kHour - 3 * kSecond)) << cut.what << " 1 h 3 s earlier";
        // One change of daylight-saving time explains one hour, not two.
        EXPECT_FALSE(SameModificationTime(kWritten, cut.time + 2 * kHour)) << cut.what << " two hours later";
    }
}

TEST(CatalogRules, TheFastWayTakesOnlyAFileAsRecordedByThisCheck) {
    struct Case {
        const char* what;
        std::optional<CatalogRecord> record;
        FileState state;
        CatalogPlan plan;
    } cases[] = {
        {"not in the catalog", std::nullopt, kState, CatalogPlan::Judge},
        {"size and time as recorded", kRecord, kState, CatalogPlan::CompareFirst},
        {"copied to a FAT drive", kRecord, FileState{1000, kWrittenOnFat}, CatalogPlan::CompareFirst},
        {"another size", kRecord, FileState{1001, kWritten}, CatalogPlan::Judge},
        {"written since", kRecord, FileState{1000, kWritten + 5 * kSecond}, CatalogPlan::Judge},
        {"judged by another version", CatalogRecord{kState, kRecorded, kWholeSince, kSeenWhole, kVersion - 1}, kState,
         CatalogPlan::Judge},
    };
    // A null pointer stands for a file without a record. Size, time and version must all fit for
    // CompareFirst; one that differs is enough for Judge.
    for (const Case& c : cases)
        EXPECT_EQ(PlanFor(c.record ? &*c.record : nullptr, c.state, kVersion), c.plan) << c.what;
    // The content sum alone decides here. kOtherMetadata shares the image sum with the record and
    // still does not pass as recorded.
    EXPECT_TRUE(WholeAsRecorded(kRecord, kRecorded.content));
    EXPECT_FALSE(WholeAsRecorded(kRecord, kOtherMetadata.content));
    // Found whole as recorded, the file is seen whole now; when it was judged whole stays.
    EXPECT_EQ(SeenWholeAgain(kRecord, kNow), (CatalogRecord{kState, kRecorded, kWholeSince, kNow, kVersion}));
}

TEST(CatalogRules, WhatAJudgedFileBecomes) {
    const Verdict whole;
    const Verdict damaged = DamageAt(Finding::DataDamaged, 40);
    const Verdict cut = Suspect(Finding::ImageCutOff);
    // Bigger and a minute later than recorded, far beyond rounding, so a changed sum here is a
    // wanted edit.
    const FileState edited{1200, kWritten + 60 * kSecond};
    // A renewed record starts both of its days at kNow, unlike SeenWholeAgain, which moves only
    // the later one.
    const auto renewed = [&](FileState state, ContentSums sums) {
        return CatalogRecord{state, sums, kNow, kNow, kVersion};
    };
    // No sums means the file was not read to its end or was found damaged. An empty kept means
    // that nothing is to be written, so a record from before stays in the catalog as the last
    // whole state. Changed image data is listed only when time and version both fit the record: a
    // new time makes it an edit, an earlier version makes the sums incomparable, and either way
    // the record is renewed.
    struct Case {
        const char* what;
        std::optional<CatalogRecord> record;
        FileState state;
        Verdict judged;
        std::optional<ContentSums> sums;
        Finding listedFor;
        uint64_t listedAsLastSeenWhole;
        std::optional<CatalogRecord> kept;
        CatalogTally tally;
    } cases[] = {
        {"new and whole: recorded", std::nullopt, kState, whole, kRecorded, Finding::Passes, 0, renewed(kState, kRecorded),
         CatalogTally::Added},
        {"new and damaged: listed as found, not recorded", std::nullopt, kState, damaged, std::nullopt,
         Finding::DataDamaged, 0, std::nullopt, CatalogTally::None},
        {"whole, but not read to its end (the run stopped)", std::nullopt, kState, whole, std::nullopt, Finding::Passes,
         0, std::nullopt, CatalogTally::None},
        {"its metadata rewritten, its time kept: renewed", kRecord, FileState{1100, kWritten}, whole, kOtherMetadata,
         Finding::Passes, 0, renewed(FileState{1100, kWritten}, kOtherMetadata), CatalogTally::MetadataOnly},
        {"its metadata rewritten an hour off on a FAT drive: renewed", kRecord,
         FileState{1000, kWrittenOnFat + 3600 * kSecond}, whole, kOtherMetadata, Finding::Passes, 0,
         renewed(FileState{1000, kWrittenOnFat + 3600 * kSecond}, kOtherMetadata), CatalogTally::MetadataOnly},
        {"image data changed an hour off on a FAT drive: listed with the day", kRecord,
         FileState{1000, kWrittenOnFat - 3600 * kSecond}, whole, kOtherImage, Finding::ImageDataChanged, kSeenWhole,
         std::nullopt, CatalogTally::Changed},
        {"image data changed while the time stayed: listed with the day", kRecord, kState, whole, kOtherImage,
         Finding::ImageDataChanged, kSeenWhole, std::nullopt, CatalogTally::Changed},
        {"the same on a FAT copy", kRecord, FileState{1000, kWrittenOnFat}, whole, kOtherImage,
         Finding::ImageDataChanged, kSeenWhole, std::nullopt, CatalogTally::Changed},
        {"cut short while the time stayed, still decodable", kRecord, FileState{900, kWritten}, whole, kOtherImage,
         Finding::ImageDataChanged, kSeenWhole, std::nullopt, CatalogTally::Changed},
        {"edited: renewed", kRecord, edited, whole, kOtherImage, Finding::Passes, 0, renewed(edited, kOtherImage),
         CatalogTally::Renewed},
        {"damage found: listed with the day, the record kept", kRecord, kState, damaged, std::nullopt,
         Finding::DataDamaged, kSeenWhole, std::nullopt, CatalogTally::None},
        {"damage after an edit: the record of the whole file kept", kRecord, edited, cut, std::nullopt,
         Finding::ImageCutOff, kSeenWhole, std::nullopt, CatalogTally::None},
        {"judged again by a new version: renewed",
         CatalogRecord{kState, kRecorded, kWholeSince, kSeenWhole, kVersion - 1}, kState, whole, kRecorded,
         Finding::Passes, 0, renewed(kState, kRecorded), CatalogTally::Compared},
        // An earlier version summed other bytes as image data: its sum differs for a file only tagged since.
        {"tagged, its time kept, recorded by an earlier version: renewed, never listed",
         CatalogRecord{kState, kRecorded, kWholeSince, kSeenWhole, kVersion - 1}, kState, whole, kOtherImage,
         Finding::Passes, 0, renewed(kState, kOtherImage), CatalogTally::Renewed},
        {"known, whole, not read to its end", kRecord, kState, whole, std::nullopt, Finding::Passes, 0, std::nullopt,
         CatalogTally::None},
    };
    for (const Case& c : cases) {
        const CatalogOutcome outcome =
            AfterJudging(c.record ? &*c.record : nullptr, c.state, c.judged, c.sums, kNow, kVersion);
        EXPECT_EQ(outcome.verdict.finding, c.listedFor) << c.what;
        // The day comes from the old record's seenWhole; it is 0 for a file that passes and for
        // one that had no record.
        EXPECT_EQ(outcome.verdict.lastSeenWhole, c.listedAsLastSeenWhole) << c.what;
        // A file that was judged whole and is listed for changed image data has no damaged place,
        // so its share is 0; real damage keeps the share it was judged with.
        EXPECT_EQ(outcome.verdict.share, c.judged.Passes() ? 0 : c.judged.share) << c.what;
        EXPECT_EQ(outcome.keep, c.kept) << c.what;
        EXPECT_EQ(outcome.tally, c.tally) << c.what;
    }
}

}  // namespace
}  // namespace kestrune
