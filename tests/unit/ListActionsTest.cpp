/*
 * Checks how a list of file paths is saved as text, how a move dialog is set up for one entry, and
 * how all entries move below a destination. The encoding, dialog and target tests compare results
 * with literals and touch no files. The last test runs MoveAllEntries on real files in a temporary
 * folder, with ListHost in the window's place: it hands out the entries and records each callback
 * for the checks that follow.
 */
#include "actions/MoveAll.h"
#include "actions/MoveAllTargets.h"
#include "actions/MoveDialog.h"
#include "actions/SavedList.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune {
namespace {

TEST(SavedList, LinesEndInCrLfWithoutHeaderOrMark) {
    // In code page 1252 ü is FC and ß is DF. The literal is split before "e.png" because e is a
    // hex digit and would be taken into the \xDF escape.
    EXPECT_EQ(EncodeSavedList({L"C:\\pics\\a.jpg", L"C:\\pics\\Grüße.png"}, 1252),
              "C:\\pics\\a.jpg\r\nC:\\pics\\Gr\xFC\xDF" "e.png\r\n");
    EXPECT_EQ(EncodeSavedList({}, 1252), "");
}

TEST(SavedList, NamesTheCodePageCannotHoldMakeTheFileUtf8) {
    // One name outside the code page switches the whole file: ä, which 1252 could hold as E4,
    // becomes C3 A4 as well.
    EXPECT_EQ(EncodeSavedList({L"C:\\ä.jpg", L"C:\\写真.jpg"}, 1252),
              "\xEF\xBB\xBF" "C:\\\xC3\xA4.jpg\r\nC:\\\xE5\x86\x99\xE7\x9C\x9F.jpg\r\n");
    // Best-fit look-alikes would garble the name too.
    EXPECT_EQ(EncodeSavedList({L"C:\\Ā.jpg"}, 1252), "\xEF\xBB\xBF" "C:\\\xC4\x80.jpg\r\n");
}

TEST(MoveDialog, FilterAndDefaultExtensionFollowTheEntry) {
    const struct {
        const wchar_t* entry;
        const wchar_t* defaultExt;
        const wchar_t* filter;
    } cases[] = {
        {L"C:\\a\\photo.Jpg", L".Jpg", L"JPG-Dateien (*.jpg)|*.Jpg|Alle Dateien (*.*)|*.*"},
        {L"C:\\x\\b.GIF", L".GIF", L"GIF-Dateien (*.gif)|*.GIF|Alle Dateien (*.*)|*.*"},
        {L"C:\\x.y\\c.jpeg", L".jpeg", L"JPEG-Dateien (*.jpeg)|*.jpeg|Alle Dateien (*.*)|*.*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const MoveDialogSettings settings = MoveDialogSettingsFor(c.entry);
        // The extension keeps the entry's own case here and in the pattern; only the filter's
        // label is normalized, as .Jpg gives "JPG-Dateien (*.jpg)".
        EXPECT_EQ(settings.defaultExt, c.defaultExt);
        EXPECT_EQ(settings.filter, c.filter);
    }
}

TEST(MoveAllTarget, RebuildsTheSubfoldersBelowTheDestination) {
    const struct {
        const wchar_t* source;
        const wchar_t* entry;
        std::optional<std::wstring> target;
    } cases[] = {
        {L"C:\\pics\\", L"C:\\pics\\a.jpg", L"D:\\bad\\a.jpg"},
        {L"C:\\pics\\", L"C:\\pics\\2007\\b.png", L"D:\\bad\\2007\\b.png"},
        {L"c:\\PICS\\", L"C:\\pics\\a.jpg", L"D:\\bad\\a.jpg"},
        // The source field emptied after the run: every entry whole.
        {L"", L"C:\\pics\\a.jpg", L"D:\\bad\\C:\\pics\\a.jpg"},
        // The source field changed after the run: never a mangled place.
        {L"C:\\p\\", L"C:\\pics\\a.jpg", std::nullopt},
        {L"C:\\pics\\sub\\", L"C:\\pics\\a.jpg", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(MoveAllTarget(L"D:\\bad\\", c.source, c.entry), c.target);
    }
}

// A list of entries with the failures it was shown, as moving all sees the window.
class ListHost : public MoveAllHost {
public:
    // Inside the parentheses, entries means the parameter, which hides the member of the same
    // name.
    ListHost(std::wstring source, std::vector<std::wstring> entries)
        : source_(std::move(source)), entries(std::move(entries)) {}

    std::wstring SourceFolderText() override { return source_; }
    int EntryCount() override { return static_cast<int>(entries.size()); }
    std::wstring Entry(int position) override { return entries.at(static_cast<size_t>(position)); }
    // Later entries shift down by one, so after a removal the same position names the next entry.
    void RemoveEntry(int position) override { entries.erase(entries.begin() + position); }
    void ReportFailure(const std::wstring& entry) override { failures.push_back(entry); }
    void ReportMissing(int count) override { missingReports.push_back(count); }
    void AfterEntry() override { ++processed; }

    std::wstring source_;
    std::vector<std::wstring> entries;
    std::vector<std::wstring> failures;
    std::vector<int> missingReports;
    int processed = 0;
};

TEST(MoveAllEntries, MovesEachEntryOnceAndKeepsTheFailedOnesInTheirOrder) {
    test::TempFolder temp;
    const std::wstring source = temp.Path() + L"pics\\";
    const std::wstring destination = temp.Path() + L"bad\\";
    const std::vector<std::wstring> listed = {
        temp.Write(L"pics\\a.jpg", "a"), temp.Write(L"pics\\2007\\b.png", "b"),
        temp.Write(L"elsewhere\\c.gif", "c"), temp.Write(L"pics\\d.jpg", "d"), source + L"missing.jpg"};
    // Takes the name d.jpg at the destination, so that moving the listed d.jpg fails.
    temp.Write(L"bad\\d.jpg", "older");
    ListHost host(source, listed);
    MoveAllEntries(destination, host);

    // A gone file is passed over, stays and is counted once at the end, not reported as a failure.
    EXPECT_EQ(host.entries, (std::vector<std::wstring>{listed[2], listed[3], listed[4]}));
    // c.gif lies outside the source folder and so has no target; d.jpg finds its name taken.
    EXPECT_EQ(host.failures, (std::vector<std::wstring>{listed[2], listed[3]}));
    EXPECT_EQ(host.missingReports, std::vector<int>{1});
    // Two moved, two failed and one missing: AfterEntry is called for each outcome.
    EXPECT_EQ(host.processed, 5);
    EXPECT_EQ(test::ReadAll(destination + L"a.jpg"), "a");
    EXPECT_EQ(test::ReadAll(destination + L"2007\\b.png"), "b");
    EXPECT_EQ(test::ReadAll(destination + L"d.jpg"), "older");
    EXPECT_EQ(test::ReadAll(listed[3]), "d");
}

}  // namespace
}  // namespace kestrune
