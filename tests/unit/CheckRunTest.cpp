#include "check/catalog/Sqlite.h"
#include "check/run/CheckRun.h"
#include "check/run/CheckedAmount.h"
#include "check/run/CountingWalk.h"
#include "check/run/EventPacer.h"
#include "check/run/FileJudging.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/PathText.h"

#include "CurrentFolder.h"
#include "HeldFile.h"
#include "SmallImages.h"
#include "JpegLayouts.h"
#include "TempFolder.h"
#include "ThoroughJpegFixtures.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

using test::Bytes;
using test::kThoroughBaseline;
using test::TempFolder;
using Entries = std::vector<std::wstring>;

const std::string kGoodJpeg = Bytes({0xFF, 0xD8, 0xFF, 0xFF, 0xD9});
const std::string kBad = "broken";

// Stands in for the window: a list, the two inputs and the lock, and how far
// the run has come as the window would show it.
class FakeHost : public CheckRunHost {
public:
    std::wstring source;
    bool subfolders = true;
    CheckDepth depth = CheckDepth::Quick;
    uint64_t filesChecked = 0;
    uint64_t bytesCredited = 0;
    RunProgress progress{0};
    std::vector<RunTotal> counts;
    Entries suspects;
    std::vector<Verdict> verdicts;  // each suspect's
    CatalogUse checksums = CatalogUse::None;
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> catalogSaw;
    int disabled = 0;
    int enabled = 0;
    bool locked = false;
    int eventRounds = 0;
    bool refuseAppend = false;
    std::function<void(FakeHost&)> onAppend;
    std::function<void(FakeHost&)> onEvents;

    std::wstring SourceFolderText() override { return source; }
    void SetSourceFolderText(const std::wstring& text) override { source = text; }
    bool IncludeSubfolders() override { return subfolders; }
    CheckDepth Depth() override { return depth; }
    CatalogUse Checksums() override { return checksums; }
    void Warn(const std::wstring& text) override { warnings.push_back(text); }
    void CatalogSaw(const std::wstring& summary) override { catalogSaw.push_back(summary); }
    void FileChecked(uint64_t bytes) override {
        ++filesChecked;
        bytesCredited += bytes;
        progress.FileChecked(bytes);
    }
    void CountKnown(uint64_t files, uint64_t bytes) override { counts.push_back(RunTotal{files, bytes}); }
    void ClearSuspects() override {
        suspects.clear();
        verdicts.clear();
    }
    void AppendSuspect(const std::wstring& path, const Verdict& verdict) override {
        EXPECT_TRUE(locked) << "appended while the inputs were unlocked";
        if (refuseAppend) throw Error(L"Zeile kann nicht eingefügt werden");
        suspects.push_back(path);
        verdicts.push_back(verdict);
        if (onAppend) onAppend(*this);
    }
    void ProcessPendingEvents() override {
        ++eventRounds;
        if (onEvents) onEvents(*this);
    }
    void DisableInputs() override {
        ++disabled;
        locked = true;
    }
    void EnableInputs() override {
        ++enabled;
        locked = false;
    }
};

[[nodiscard]] bool WaitUntilCounted(const CountingWalk& count) {
    for (int i = 0; i < 6000 && !count.Total(); ++i) Sleep(10);
    return count.Total().has_value();
}

size_t ThreadsOfThisProcess() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    size_t threads = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++threads;
    CloseHandle(snapshot);
    return threads;
}

Entries RunAndCheckLock(FakeHost& host) {
    RunCheck(host);
    EXPECT_EQ(host.disabled, host.enabled);
    EXPECT_FALSE(host.locked);
    return host.suspects;
}

TEST(CheckRun, ListsSuspectsMaskByMaskFolderBeforeSubfolders) {
    TempFolder temp;
    temp.Write(L"pics\\b.png", kBad);
    temp.Write(L"pics\\a.jpg", kBad);
    temp.Write(L"pics\\good.jpg", kGoodJpeg);
    temp.Write(L"pics\\s\\c.jpg", kBad);
    const std::wstring pics = temp.Path() + L"pics";

    FakeHost host;
    host.source = pics;
    EXPECT_EQ(RunAndCheckLock(host), (Entries{pics + L"\\a.jpg", pics + L"\\s\\c.jpg", pics + L"\\b.png"}));
    EXPECT_EQ(host.source, pics + L"\\");

    host.subfolders = false;
    EXPECT_EQ(RunAndCheckLock(host), (Entries{pics + L"\\a.jpg", pics + L"\\b.png"}));
    EXPECT_EQ(host.disabled, 2);
}

TEST(CheckRun, EachExtensionOnlyInItsOwnPass) {
    TempFolder temp;
    for (const wchar_t* name : {L"x.bmp", L"x.png", L"x.gif", L"x.jpeg", L"x.jpg", L"x.jpe", L"x.tif",
                                L"x.jpgx", L"x.JPG2", L"Y.GIF"})
        temp.Write(name, kBad);
    FakeHost host;
    host.source = temp.Path();
    const std::wstring& p = temp.Path();
    Entries entries = RunAndCheckLock(host);
    // Within one pass the folder search decides the order.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0], p + L"x.jpg");
    EXPECT_EQ(entries[1], p + L"x.jpeg");
    Entries gifs(entries.begin() + 2, entries.begin() + 4);
    std::sort(gifs.begin(), gifs.end());
    EXPECT_EQ(gifs, (Entries{p + L"Y.GIF", p + L"x.gif"}));
    EXPECT_EQ(entries[4], p + L"x.png");
    EXPECT_EQ(entries[5], p + L"x.bmp");
}

TEST(CheckRun, HiddenAndSystemFilesAndFoldersAreSearched) {
    TempFolder temp;
    const std::wstring file = temp.Write(L"h.gif", kBad);
    const std::wstring folder = temp.MakeFolder(L"hidden");
    temp.Write(L"hidden\\i.bmp", kBad);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    FakeHost host;
    host.source = temp.Path();
    EXPECT_EQ(RunAndCheckLock(host), (Entries{temp.Path() + L"h.gif", temp.Path() + L"hidden\\i.bmp"}));
}

TEST(CheckRun, EmptyFieldChangesNothing) {
    FakeHost host;
    host.suspects = {L"kept"};
    RunCheck(host);
    EXPECT_EQ(host.suspects, Entries{L"kept"});
    EXPECT_EQ(host.disabled, 0);
    EXPECT_EQ(host.source, L"");
}

TEST(CheckRun, MissingFolderEmptiesTheListQuietly) {
    TempFolder temp;
    FakeHost host;
    host.suspects = {L"from the last run"};
    host.source = temp.Path() + L"missing";
    EXPECT_TRUE(RunAndCheckLock(host).empty());
    EXPECT_EQ(host.source, temp.Path() + L"missing\\");
}

TEST(CheckRun, RefusedEntryEndsTheRunWithInputsUnlocked) {
    TempFolder temp;
    temp.Write(L"a.jpg", kBad);
    temp.Write(L"b.png", kBad);
    FakeHost host;
    host.source = temp.Path();
    host.refuseAppend = true;
    try {
        RunCheck(host);
        ADD_FAILURE() << "the refusal was swallowed";
    } catch (const Error& error) {
        EXPECT_EQ(error.Message(), L"Zeile kann nicht eingefügt werden");
    }
    EXPECT_EQ(host.disabled, 1);
    EXPECT_EQ(host.enabled, 1);
}

TEST(CheckRun, NamesOutsideTheCodePageAreReachedExactly) {
    TempFolder temp;
    temp.Write(L"写真\\gut.jpg", kGoodJpeg);
    temp.Write(L"写真\\Ελλάδα.png", Bytes({0x89, 0x50, 0x4E, 0x47}));
    FakeHost host;
    host.source = temp.Path();
    EXPECT_EQ(RunAndCheckLock(host), Entries{temp.Path() + L"写真\\Ελλάδα.png"});
}

TEST(CheckRun, DeepTreesAndLongPathsAreWalked) {
    TempFolder temp;
    std::wstring relative;
    for (int depth = 0; depth < 1000; ++depth) relative += L"d\\";
    temp.MakeDeepFolder(relative);
    temp.Write(relative + L"deep.gif", kBad);
    temp.Write(relative + L"good.jpg", kGoodJpeg);
    FakeHost host;
    host.source = temp.Path();
    EXPECT_EQ(RunAndCheckLock(host), Entries{temp.Path() + relative + L"deep.gif"});
}

TEST(CheckRun, LinkedFolderPointingBackIsNotEnteredAgain) {
    TempFolder temp;
    temp.Write(L"a.jpg", kBad);
    temp.Write(L"s\\b.jpg", kBad);
    temp.Write(L"other\\c.jpg", kBad);
    ASSERT_TRUE(test::MakeFolderLink(temp.Path() + L"s\\loop", temp.Path()));
    ASSERT_TRUE(test::MakeFolderLink(temp.Path() + L"s\\side", temp.Path() + L"other"));
    FakeHost host;
    host.source = temp.Path();
    Entries entries = RunAndCheckLock(host);
    std::sort(entries.begin(), entries.end());
    // The link without a cycle is followed; the one back to the top is not.
    EXPECT_EQ(entries, (Entries{temp.Path() + L"a.jpg", temp.Path() + L"other\\c.jpg",
                                temp.Path() + L"s\\b.jpg", temp.Path() + L"s\\side\\c.jpg"}));
}

// The run lists each folder once, as far as its budget keeps the listings; the
// result must be the one of five full passes with two folder searches per
// folder each, even while the user removes a file and changes the source
// folder during the run, whether every listing is kept, a few or none.
TEST(CheckRun, OneListingPerFolderGivesTheFivePassResult) {
    TempFolder temp;
    const std::wstring& p = temp.Path();
    int n = 0;
    for (const wchar_t* folder : {L"", L"x\\", L"x\\y\\", L"z\\", L"z\\x\\"})
        for (const wchar_t* extension : {L".jpg", L".jpeg", L".gif", L".png", L".bmp", L".txt"}) {
            const std::wstring stem = std::wstring(folder) + L"f" + std::to_wstring(++n);
            temp.Write(stem + extension, kBad);
            temp.Write(stem + L"ok" + extension, extension == std::wstring(L".bmp") ? "BM" : kGoodJpeg);
        }
    temp.Write(L"second\\s.png", kBad);
    temp.Write(L"second\\t.bmp", kBad);

    auto runWith = [&](ListingSource& listings) {
        TempFolder scratch;  // keeps the removed file's twin out of the way
        temp.Write(L"z\\x\\removed.png", kBad);
        FakeHost host;
        host.source = p;
        host.onAppend = [&](FakeHost& h) {
            if (h.suspects.size() == 2) DeleteFileW((p + L"z\\x\\removed.png").c_str());
            if (h.suspects.size() == 12) h.source = p + L"second\\";
        };
        RunCheck(host, listings);
        return host.suspects;
    };
    PassListings perPass;
    const Entries fivePass = runWith(perPass);
    for (size_t budgetBytes : {RunListings::kDefaultBudgetBytes, size_t{2000}, size_t{0}}) {
        RunListings once(budgetBytes);
        EXPECT_EQ(runWith(once), fivePass) << "budget " << budgetBytes;
    }
    EXPECT_EQ(std::count(fivePass.begin(), fivePass.end(), p + L"z\\x\\removed.png"), 0);
    EXPECT_EQ(std::count(fivePass.begin(), fivePass.end(), p + L"second\\t.bmp"), 1);
    EXPECT_GT(fivePass.size(), 20u);
}

// A kept listing is not searched again, so a file that turns up after the
// first pass is seen by later passes only where the budget kept nothing.
TEST(CheckRun, BeyondItsBudgetALaterPassListsTheFolderAgain) {
    TempFolder temp;
    temp.Write(L"a.jpg", kBad);
    for (const auto& [budgetBytes, seen] : {std::pair{RunListings::kDefaultBudgetBytes, false},
                                            std::pair{size_t{0}, true}}) {
        RunListings listings(budgetBytes);
        FakeHost host;
        host.source = temp.Path();
        host.onAppend = [&](FakeHost&) { temp.Write(L"late.png", kBad); };
        RunCheck(host, listings);
        const Entries expected = seen ? Entries{temp.Path() + L"a.jpg", temp.Path() + L"late.png"}
                                      : Entries{temp.Path() + L"a.jpg"};
        EXPECT_EQ(host.suspects, expected) << "budget " << budgetBytes;
        DeleteFileW((temp.Path() + L"late.png").c_str());
    }
}

// A thorough run judges the files on several threads; it lists them exactly as
// the quick run on its one thread does, here where every file that passes the
// quick check is a whole photo, and, as the quick run, credits every file with its size.
TEST(CheckRun, AThoroughRunListsInTheWalksOrderAsTheQuickRunDoes) {
    const std::vector<test::JpegLayout> layouts = test::JpegLayouts();
    const auto plain = std::find_if(layouts.begin(), layouts.end(), [](const auto& l) { return l.name == L"plain.jpg"; });
    ASSERT_NE(plain, layouts.end());
    TempFolder temp;
    int files = 0;
    uint64_t bytes = 0;
    for (const wchar_t* folder : {L"", L"a\\", L"a\\b\\", L"c\\"})
        for (int i = 0; i < 40; ++i, ++files) {
            const wchar_t* extension = (i % 3 == 0) ? L".png" : (i % 3 == 1) ? L".jpg" : L".jpeg";
            const bool bad = i % 3 == 0 || i % 4 == 0;
            temp.Write(std::wstring(folder) + std::to_wstring(i) + extension, bad ? kBad : plain->bytes);
            bytes += bad ? kBad.size() : plain->bytes.size();
        }
    FakeHost quick;
    quick.source = temp.Path();
    const Entries quickList = RunAndCheckLock(quick);
    ASSERT_GT(quickList.size(), 50u);

    FakeHost thorough;
    thorough.source = temp.Path();
    thorough.depth = CheckDepth::Thorough;
    EXPECT_EQ(RunAndCheckLock(thorough), quickList);
    EXPECT_EQ(thorough.filesChecked, static_cast<uint64_t>(files));
    EXPECT_EQ(quick.filesChecked, static_cast<uint64_t>(files));
    EXPECT_EQ(thorough.bytesCredited, bytes);
    EXPECT_EQ(quick.bytesCredited, bytes);
}

// Beside a thorough run a walk counts the files it will check and their
// bytes: the same folders, with a link back to the top not entered again,
// the same masks and the same subfolder choice.
TEST(CountingWalk, CountsTheFilesAndBytesAThoroughRunChecks) {
    const std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    TempFolder temp;
    for (const wchar_t* name : {L"a.jpg", L"b.JPEG", L"c.jpeg", L"s\\d.jpg", L"s\\t\\e.jpg", L"u\\f.jpg"})
        temp.Write(name, photo);
    temp.Write(L"notes.txt", "not an image");
    temp.Write(L"s\\x.jpe", photo);
    ASSERT_TRUE(test::MakeFolderLink(temp.Path() + L"s\\loop", temp.Path()));
    for (const bool subfolders : {true, false}) {
        SCOPED_TRACE(subfolders ? "with subfolders" : "without");
        FakeHost host;
        host.source = temp.Path();
        host.subfolders = subfolders;
        host.depth = CheckDepth::Thorough;
        EXPECT_TRUE(RunAndCheckLock(host).empty());
        EXPECT_EQ(host.filesChecked, subfolders ? 6u : 3u);
        EXPECT_EQ(host.bytesCredited, host.filesChecked * photo.size());

        const CountingWalk count(temp.Path(), subfolders);
        ASSERT_TRUE(WaitUntilCounted(count));
        EXPECT_EQ(*count.Total(), (RunTotal{host.filesChecked, host.filesChecked * photo.size()}));
        // A run this short may end before the host hears of the count; once is the most.
        EXPECT_LE(host.counts.size(), 1u);
        for (const RunTotal& told : host.counts) EXPECT_EQ(told, *count.Total());
    }
}

// A thorough run credits each file it judges with its size, the measure of
// the count, whatever it reads of it: the image of a photo but not what
// follows it, a few bytes of a file the quick check lists, only the ends of a
// JPEG whose coding it does not follow; the ends and then all of a whole
// photo. So the share is whole when the run ends.
TEST(CheckRun, CreditsEachJudgedFileWithItsSizeSoTheShareEndsWhole) {
    const std::vector<test::JpegLayout> layouts = test::JpegLayouts();
    const auto layout = [&](const wchar_t* name) {
        const auto found = std::find_if(layouts.begin(), layouts.end(), [&](const auto& l) { return l.name == name; });
        EXPECT_NE(found, layouts.end()) << "no layout " << testing::PrintToString(std::wstring(name));
        return found == layouts.end() ? std::string() : found->bytes;
    };
    std::string arithmetic = test::PhotoWithLongScan(2 << 20);
    arithmetic[arithmetic.find("\xFF\xC0") + 1] = '\xC9';
    const struct {
        const wchar_t* name;
        std::string bytes;
    } cases[] = {
        {L"whole.jpg", layout(L"plain.jpg")},
        {L"video.jpg", test::ContainerPhoto(1, 3 << 20, 0)},
        {L"mpf.jpg", layout(L"mpf-ten-images.jpg")},
        {L"gain-map.jpg", layout(L"gain-map.jpg")},
        {L"samsung.jpg", layout(L"samsung-time.jpg")},
        {L"arithmetic.jpg", arithmetic},
        {L"zeros.jpg", std::string(1 << 20, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        TempFolder temp;
        temp.Write(c.name, c.bytes);
        FakeHost host;
        host.source = temp.Path();
        host.depth = CheckDepth::Thorough;
        RunAndCheckLock(host);
        EXPECT_EQ(host.filesChecked, 1u);
        EXPECT_EQ(host.bytesCredited, c.bytes.size());
        const CountingWalk count(temp.Path(), true);
        ASSERT_TRUE(WaitUntilCounted(count));
        host.progress.CountKnown(*count.Total());
        EXPECT_EQ(host.progress.Percent(), 100u);
    }
}

// The host hears of the count once, before an event round, and a quick run has none.
TEST(CountingWalk, TheHostHearsOfTheCountOnceInAThoroughRunOnly) {
    TempFolder temp;
    const std::wstring many = temp.MakeManyEmptyJpegs(L"many", 3000);
    for (const CheckDepth depth : {CheckDepth::Quick, CheckDepth::Thorough}) {
        FakeHost host;
        host.source = many;
        host.depth = depth;
        RunAndCheckLock(host);
        ASSERT_EQ(host.suspects.size(), 3000u);
        if (depth == CheckDepth::Quick)
            EXPECT_TRUE(host.counts.empty());
        else
            EXPECT_EQ(host.counts, (std::vector<RunTotal>{RunTotal{3000, 0}}));
    }
}

// A run that ends early, here because the list refuses its first entry, ends
// its counting walk too, at once, though the walk had a tree before it that
// takes far longer to count: each of 14 folders holds a bad file and two
// links to the next, so that the walk enters 2^14 - 1 folders (under Wine
// some 45 s). A walk of it left alone is still under way after the time the
// run may take with its walk stopped; no thread of the run outlives it.
TEST(CountingWalk, EndsWithTheRun) {
    constexpr int kLevels = 14;
    constexpr DWORD kBoundMs = 3000;
    TempFolder temp;
    const auto level = [&](int n) { return temp.Path() + L"l" + std::to_wstring(n); };
    for (int n = 0; n < kLevels; ++n) temp.Write(L"l" + std::to_wstring(n) + L"\\bad.jpg", kBad);
    for (int n = 0; n + 1 < kLevels; ++n) {
        for (const wchar_t* link : {L"\\a", L"\\b"}) {
            ASSERT_TRUE(test::MakeFolderLink(level(n) + link, level(n + 1)));
        }
    }
    const size_t threadsBefore = ThreadsOfThisProcess();
    FakeHost host;
    host.source = level(0);
    host.depth = CheckDepth::Thorough;
    host.refuseAppend = true;
    const ULONGLONG start = GetTickCount64();
    EXPECT_THROW(RunCheck(host), Error);
    EXPECT_LT(GetTickCount64() - start, kBoundMs) << "the counting walk went on after the run";
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);

    const CountingWalk alone(level(0) + L"\\", true);
    Sleep(kBoundMs);
    EXPECT_FALSE(alone.Total()) << "the whole tree is counted within the bound: it shows no stop";
}

// Hard links of one file are one file to the system: two workers that open two
// of them at once with sharing denied would see a sharing violation. Here the
// photo has zeros inside its scan: each link is read as far as them and listed
// for them, none for a hold. A file that another program holds is listed as held.
TEST(ThoroughJudging, ListsNoHardLinkBecauseAnotherWorkerHeldItsFile) {
    TempFolder temp;
    std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    const size_t scan = photo.find("\xFF\xDA");
    std::fill_n(photo.begin() + static_cast<std::ptrdiff_t>((scan + photo.size()) / 2), 4096, '\0');
    const std::wstring original = temp.Write(L"links\\original.jpg", photo);
    if (!test::MakeHardLinks(original, 300)) GTEST_SKIP() << "the file system makes no hard links here";
    std::vector<std::wstring> paths{original};
    for (int i = 1; i <= 300; ++i) paths.push_back(temp.Path() + L"links\\" + std::to_wstring(i) + L".jpg");
    const std::wstring held = temp.Write(L"held.jpg", photo);
    paths.insert(paths.begin() + 150, held);
    const test::HeldFile holder(held);
    ASSERT_TRUE(holder.Held());

    FakeHost host;
    host.locked = true;
    EventPacer pacer(host);
    // More workers than processors, so that they take turns with files open.
    ThoroughJudging judging(host, pacer, 4);
    for (const std::wstring& path : paths) judging.Judge(path, photo.size());
    judging.Finish();
    EXPECT_EQ(host.suspects, paths);
    std::vector<Finding> findings(paths.size(), Finding::ZeroData);
    findings[150] = Finding::CannotOpen;
    std::vector<Finding> found;
    for (const Verdict& verdict : host.verdicts) found.push_back(verdict.finding);
    EXPECT_EQ(found, findings);
    EXPECT_EQ(host.filesChecked, paths.size());
}

// Events are processed within a frame of each new suspect, and every interval
// besides; never more often than once a frame.
TEST(EventPacer, ProcessesWithinAFrameOfASuspectAndEveryIntervalBesides) {
    FakeHost host;
    uint64_t now = 1000;
    EventPacer pacer(host, [&] { return now; });
    const struct {
        uint64_t at;
        bool append;
        int rounds;  // processed so far
    } steps[] = {
        {1005, true, 0},   // too soon after the start: held for a moment
        {1010, false, 0},
        {1016, false, 1},  // a frame after the last round: the new entry shows
        {1020, true, 1},
        {1030, true, 1},
        {1032, false, 2},
        {1060, false, 2},  // nothing new: only the interval counts
        {1082, false, 3},
        {1132, false, 4},
        {1140, true, 4},
        {1148, true, 5},
    };
    for (const auto& step : steps) {
        now = step.at;
        step.append ? pacer.AfterAppend() : pacer.Tick();
        EXPECT_EQ(host.eventRounds, step.rounds) << "at " << step.at;
    }
}

TEST(CheckedAmount, GroupsTheFilesAndGivesTheBytesInTenthsOfTheirUnit) {
    const struct {
        uint64_t files, bytes;
        const wchar_t* text;
    } cases[] = {
        {0, 0, L"0 Dateien, 0,0 MB geprüft"},
        {1, 1048575, L"1 Datei, 0,9 MB geprüft"},
        {999, 1048576, L"999 Dateien, 1,0 MB geprüft"},
        {1234, uint64_t{6012954214}, L"1.234 Dateien, 5,5 GB geprüft"},
        {1000000, (uint64_t{1} << 30) - 1, L"1.000.000 Dateien, 1.023,9 MB geprüft"},
        {12345678, uint64_t{3} << 40, L"12.345.678 Dateien, 3,0 TB geprüft"},
        {1, uint64_t{1} << 62, L"1 Datei, 4.096,0 PB geprüft"},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckedAmountText(c.files, c.bytes), c.text) << c.files << " " << c.bytes;
}

uint64_t TicksNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
}

// A thorough run with a catalog records what it finds whole; the next run
// finds those files unchanged, which it keeps as the last time they were
// seen whole, and a later one lists a file whose image data changed while
// its time stayed, though it decodes, with that time.
TEST(CatalogRun, KeepsWhatItFoundWholeAndListsWhatChangedUnsaved) {
    const std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    TempFolder temp;
    temp.Write(L"a.jpg", photo);
    temp.Write(L"Urlaub\\b.jpg", photo);
    temp.Write(L"broken.jpg", kBad);
    FakeHost host;
    host.source = temp.Path();
    host.depth = CheckDepth::Thorough;
    host.checksums = CatalogUse::Keep;
    EXPECT_EQ(RunAndCheckLock(host), (Entries{temp.Path() + L"broken.jpg"}));
    EXPECT_EQ(host.catalogSaw,
              std::vector<std::wstring>{L"0 Dateien mit den Prüfsummen verglichen, 2 neu aufgenommen, 0 verändert"});

    host.checksums = CatalogUse::WhereKept;
    host.catalogSaw.clear();
    Sleep(20);
    const uint64_t beforeCompared = TicksNow();
    EXPECT_EQ(RunAndCheckLock(host), (Entries{temp.Path() + L"broken.jpg"}));
    EXPECT_EQ(host.catalogSaw,
              std::vector<std::wstring>{L"2 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 0 verändert"});

    std::string otherTables = photo;
    otherTables[otherTables.find("\xFF\xDB") + 10] ^= 1;  // another picture, which decodes as well
    temp.RewriteKeepingTime(L"Urlaub\\b.jpg", otherTables);
    host.catalogSaw.clear();
    EXPECT_EQ(RunAndCheckLock(host), (Entries{temp.Path() + L"broken.jpg", temp.Path() + L"Urlaub\\b.jpg"}));
    ASSERT_EQ(host.verdicts.size(), 2u);
    EXPECT_EQ(host.verdicts[1].finding, Finding::ImageDataChanged);
    EXPECT_GE(host.verdicts[1].lastSeenWhole, beforeCompared) << "the day it was judged whole, not last seen whole";
    EXPECT_LE(host.verdicts[1].lastSeenWhole, TicksNow());
    EXPECT_EQ(host.catalogSaw,
              std::vector<std::wstring>{L"2 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 1 verändert"});
    EXPECT_TRUE(host.warnings.empty());
}

// Stopped early (the window closed, "Prüfung abbrechen"), a run keeps every
// record it made, though it had not yet written them for good.
TEST(CatalogRun, AStoppedRunKeepsEveryRecordItMade) {
    const std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    TempFolder temp;
    for (int i = 0; i < 600; ++i) temp.Write(std::to_wstring(i) + L".jpg", photo);
    FakeHost host;
    host.source = temp.Path();
    host.depth = CheckDepth::Thorough;
    host.checksums = CatalogUse::Keep;
    host.onEvents = [](FakeHost& h) {
        if (h.filesChecked >= 30) throw Abort();
    };
    EXPECT_THROW(RunCheck(host), Abort);
    ASSERT_GE(host.filesChecked, 30u);
    ASSERT_LT(host.filesChecked, 600u);

    FakeHost again;
    again.source = temp.Path();
    again.depth = CheckDepth::Thorough;
    again.checksums = CatalogUse::WhereKept;
    RunAndCheckLock(again);
    ASSERT_EQ(again.catalogSaw.size(), 1u);
    const uint64_t compared = std::stoull(again.catalogSaw[0]);
    EXPECT_GE(compared, host.filesChecked) << again.catalogSaw[0];
    EXPECT_LT(compared, 600u) << again.catalogSaw[0];

    // What a stopped run did not reach is not missing.
    again.onEvents = host.onEvents;
    again.filesChecked = 0;
    EXPECT_THROW(RunCheck(again), Abort);
    EXPECT_TRUE(std::none_of(again.verdicts.begin(), again.verdicts.end(),
                             [](const Verdict& verdict) { return verdict.finding == Finding::FileMissing; }));
}

// Lists the folders a run walks as the run's own listings do, but one of them as unreadable.
class OneFolderUnreadable : public ListingSource {
public:
    explicit OneFolderUnreadable(std::wstring folder) : folder_(std::move(folder)) {}
    SharedListing ListingOf(const std::wstring& folder, int maskIndex) override {
        if (folder != folder_) return listings_.ListingOf(folder, maskIndex);
        auto unreadable = std::make_shared<FolderListing>();
        unreadable->readError = ERROR_ACCESS_DENIED;
        return unreadable;
    }

private:
    std::wstring folder_;
    RunListings listings_;
};

// A photo gone from a catalogued folder is listed after the others, with
// the day it was last seen whole; what lies in a folder the run could not
// read is not, and the run says which folder that was.
TEST(CatalogRun, ListsWhatIsGoneButNothingInAFolderItCouldNotRead) {
    const std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    TempFolder temp;
    temp.Write(L"a.jpg", photo);
    const std::wstring gone = temp.Write(L"c.jpg", photo);
    temp.Write(L"Zu\\b.jpg", photo);
    temp.Write(L"broken.jpg", kBad);
    FakeHost host;
    host.source = temp.Path();
    host.depth = CheckDepth::Thorough;
    host.checksums = CatalogUse::Keep;
    RunAndCheckLock(host);
    ASSERT_TRUE(DeleteFileW(gone.c_str()));

    host.catalogSaw.clear();
    OneFolderUnreadable listings(temp.Path() + L"Zu\\");
    RunCheck(host, listings);
    EXPECT_EQ(host.suspects, (Entries{temp.Path() + L"broken.jpg", gone}));
    ASSERT_EQ(host.verdicts.size(), 2u);
    EXPECT_EQ(host.verdicts[1].finding, Finding::FileMissing);
    EXPECT_GT(host.verdicts[1].lastSeenWhole, 0u);
    EXPECT_EQ(host.catalogSaw, std::vector<std::wstring>{L"1 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, "
                                                         L"0 verändert, 1 fehlt"});
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_TRUE(host.warnings[0].starts_with(L"Der Ordner \u201E" + temp.Path() + L"Zu\\\u201C kann nicht gelesen werden: "))
        << host.warnings[0];
    EXPECT_TRUE(host.warnings[0].ends_with(L". Was darin liegt, ist nicht geprüft und gilt nicht als fehlend."));
}

// A byte flipped in a segment of a catalogued photo, its time kept: in
// Adobe's segment, whose colour transform turns the colours, or in the ICC
// profile, which changes every colour, it is listed as changed image data;
// in what tagging tools rewrite, it renews the record.
TEST(CatalogRun, AFlipInTheAdobeSegmentOrTheIccProfileIsListedOneInMetadataIsNot) {
    using namespace std::string_literals;
    const std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    const struct {
        const wchar_t* name;
        std::string segment;
    } photos[] = {
        {L"adobe.jpg", test::JpegSegment(0xEE, "Adobe\0\x64\0\0\0\0\1"s)},
        {L"icc.jpg", test::JpegSegment(0xE2, "ICC_PROFILE\0\1\1"s + std::string(128, '\x20'))},
        {L"exif.jpg", test::JpegSegment(0xE1, "Exif\0\0MM\0\x2A\0\0\0\x08"s)},
        {L"xmp.jpg", test::JpegSegment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>"s)},
        {L"comment.jpg", test::JpegSegment(0xFE, "Hafen"s)},
    };
    TempFolder temp;
    for (const auto& p : photos) temp.Write(p.name, photo.substr(0, 2) + p.segment + photo.substr(2));
    FakeHost host;
    host.source = temp.Path();
    host.depth = CheckDepth::Thorough;
    host.checksums = CatalogUse::Keep;
    ASSERT_TRUE(RunAndCheckLock(host).empty());
    for (const auto& p : photos) {
        std::string flipped = photo.substr(0, 2) + p.segment + photo.substr(2);
        flipped[1 + p.segment.size()] ^= 1;  // the segment's last byte
        temp.RewriteKeepingTime(p.name, flipped);
    }
    host.catalogSaw.clear();
    Entries listed = RunAndCheckLock(host);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (Entries{temp.Path() + L"adobe.jpg", temp.Path() + L"icc.jpg"}));
    for (const Verdict& verdict : host.verdicts) EXPECT_EQ(verdict.finding, Finding::ImageDataChanged);
    EXPECT_EQ(host.catalogSaw,
              std::vector<std::wstring>{L"5 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 3 nur in den "
                                        L"Metadaten verändert, 2 verändert"});
}

// The paths a catalog keeps, as it keeps them.
Entries CataloguedPaths(const std::wstring& catalog) {
    SqliteDatabase db(catalog, false);
    SqliteStatement paths(db, "SELECT path FROM files ORDER BY path");
    Entries kept;
    while (paths.Step()) {
        const std::string path = paths.Text(0);
        kept.emplace_back(path.begin(), path.end());
    }
    return kept;
}

std::wstring Replaced(std::wstring text, wchar_t from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, 1, to);
    return text;
}

// However a folder below a catalogued one is typed, a run finds that catalog,
// spells the folder as the file system keeps it, compares each photo with its
// one record and lists the one changed since; asked to keep checksums, it
// makes no second catalog in the folder.
TEST(CatalogRun, EverySpellingOfAFolderFindsTheSameCatalogAndRecords) {
    const std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    TempFolder temp;
    temp.Write(L"Fotos Archiv\\2019\\a.jpg", photo);
    temp.Write(L"Fotos Archiv\\2019\\b.jpg", photo);
    const std::wstring archive = temp.Path() + L"Fotos Archiv\\";
    const std::wstring year = archive + L"2019\\";
    FakeHost first;
    first.source = archive;
    first.depth = CheckDepth::Thorough;
    first.checksums = CatalogUse::Keep;
    ASSERT_TRUE(RunAndCheckLock(first).empty());
    std::string otherTables = photo;
    otherTables[otherTables.find("\xFF\xDB") + 10] ^= 1;  // another picture, which decodes as well
    temp.RewriteKeepingTime(L"Fotos Archiv\\2019\\b.jpg", otherTables);

    // The short names of the catalogued folder, and of the whole path.
    WIN32_FIND_DATAW found;
    FindClose(FindFirstFileW(ExcludeTrailingDelimiter(archive).c_str(), &found));
    const std::wstring shortName = found.cAlternateFileName;
    wchar_t shortPath[MAX_PATH] = L"";
    GetShortPathNameW(year.c_str(), shortPath, MAX_PATH);
    const bool hasShortName = !shortName.empty() && shortName != L"Fotos Archiv";
    const std::wstring tail = year.substr(2);  // after the drive
    const struct Case {
        const char* what;
        std::wstring current;
        std::wstring typed;
    } cases[] = {
        {"as the file system spells it", temp.Path(), year},
        {"without its trailing separator", temp.Path(), ExcludeTrailingDelimiter(year)},
        {"relative to the current folder", archive, L"2019"},
        {"relative, with \\. after it", archive, L"2019\\."},
        {"relative, from further up", temp.Path(), L".\\Fotos Archiv\\2019\\"},
        {"the current folder", year, L"."},
        {"through ..", year, L"..\\2019"},
        {"full, with \\. after it", temp.Path(), year + L"."},
        {"full, through a folder and back", temp.Path(), year + L"..\\2019"},
        {"with forward slashes", temp.Path(), Replaced(year, L'\\', L"/")},
        {"with every separator doubled", temp.Path(), year.substr(0, 2) + Replaced(tail, L'\\', L"\\\\")},
        {"with its trailing separator doubled", temp.Path(), year + L"\\"},
        {"with a lower-case drive letter", temp.Path(), LowerAscii(year.substr(0, 1)) + year.substr(1)},
        {"in other case", temp.Path(), UpperAscii(year)},
        {"by the short name", temp.Path(), temp.Path() + shortName + L"\\2019"},
        {"by the short name, relative", temp.Path(), shortName + L"\\2019"},
        {"every folder by its short name", temp.Path(), shortPath},
    };
    for (const Case& c : cases) {
        if (!hasShortName && (c.typed.empty() || c.typed.find(L'~') != std::wstring::npos)) continue;
        SCOPED_TRACE(c.what);
        const test::CurrentFolder current(c.current);
        EXPECT_EQ(ChecksumsFolderFor(c.typed), archive);
        for (const CatalogUse use : {CatalogUse::WhereKept, CatalogUse::Keep}) {
            FakeHost host;
            host.source = c.typed;
            host.depth = CheckDepth::Thorough;
            host.checksums = use;
            EXPECT_EQ(RunAndCheckLock(host), Entries{year + L"b.jpg"});
            EXPECT_EQ(host.source, year);
            EXPECT_EQ(host.catalogSaw, std::vector<std::wstring>{
                                           L"2 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 1 verändert"});
            EXPECT_TRUE(host.warnings.empty());
        }
    }
    EXPECT_FALSE(FileExists(year + kCatalogFileName));
    EXPECT_EQ(CataloguedPaths(archive + kCatalogFileName), (Entries{L"2019\\a.jpg", L"2019\\b.jpg"}));
    if (!hasShortName) GTEST_SKIP() << "the file system gave the folder no short name, which went untried";
}

}  // namespace
}  // namespace kestrune
