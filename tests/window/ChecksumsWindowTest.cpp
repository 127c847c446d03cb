#include "Driver.h"
#include "ThoroughJpegFixtures.h"
#include "Today.h"
#include "WindowTestFixtures.h"
#include "ui/MainFormIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune::test {
namespace {

using Entries = std::vector<std::wstring>;

const std::string kPhoto(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);

RECT ScreenArea(HWND control) {
    RECT area;
    GetWindowRect(control, &area);
    return area;
}

// Clicks a box with the mouse, as a user does, and waits until both boxes show what they should.
[[nodiscard]] bool ClickBox(RunningProgram& program, int box, bool thorough, bool checksums) {
    ClickWithMouse(program.Control(box));
    return WaitUntil([&] { return program.Checked(ids::CheckBox2) == thorough && program.Checked(ids::CheckBox3) == checksums; });
}

bool Boxes(const RunningProgram& program, bool thorough, bool checksums) {
    return program.Checked(ids::CheckBox2) == thorough && program.Checked(ids::CheckBox3) == checksums;
}

// The run is over, every input free, and the caption says what the catalog saw.
bool RunEndedSaying(const RunningProgram& program, const std::wstring& summary) {
    return std::all_of(std::begin(kLockedInputs), std::end(kLockedInputs), [&](int id) { return program.Enabled(id); }) &&
           program.Text(ids::Button1) == L"Dateien überprüfen ..." && WindowText(program.Window()) == L"Kestrune – " + summary;
}

// A run that keeps checksums of the folder, in a window of its own, until
// the caption says what the catalog saw.
[[nodiscard]] bool Catalogued(const std::wstring& folder, const std::wstring& summary) {
    RunningProgram program;
    return ClickBox(program, ids::CheckBox3, true, true) && program.StartCheck(folder) &&
           WaitUntil([&] { return RunEndedSaying(program, summary); });
}

TEST(ChecksumsBox, StandsRightOfTheThoroughBoxClearOfTheButtonAndNeedsTheThoroughCheck) {
    RunningProgram program;
    EXPECT_EQ(program.Text(ids::CheckBox3), L"Prüfsummen merken");
    EXPECT_TRUE(Boxes(program, false, false));
    EXPECT_EQ(GetParent(program.Control(ids::CheckBox3)), program.Control(ids::GroupBox1));
    EXPECT_EQ(GetNextDlgTabItem(program.Window(), program.Control(ids::CheckBox3), FALSE), program.Control(ids::Button1));
    const RECT thorough = ScreenArea(program.Control(ids::CheckBox2));
    const RECT checksums = ScreenArea(program.Control(ids::CheckBox3));
    const RECT button = ScreenArea(program.Control(ids::Button1));
    EXPECT_EQ(checksums.top, thorough.top);
    EXPECT_GT(checksums.left, thorough.right);
    EXPECT_LT(checksums.right, button.left);

    ASSERT_TRUE(ClickBox(program, ids::CheckBox3, true, true)) << "only a thorough run keeps checksums";
    ASSERT_TRUE(ClickBox(program, ids::CheckBox2, false, false));
    ASSERT_TRUE(ClickBox(program, ids::CheckBox2, true, false));
}

// A run with the box ticked keeps a catalog; a folder that lies in the
// catalogued one ticks both boxes by itself, typed or handed over at the
// start, and a folder without one gives back what that tick changed. A bit
// flipped since, which leaves a picture that still decodes, is listed with
// its reason and the day the photo was last seen whole.
TEST(ChecksumsBox, TicksItselfForACataloguedFolderWhoseFlippedBitIsThenListed) {
    Fixture fixture;
    for (const wchar_t* name : {L"Archiv\\2024\\a.jpg", L"Archiv\\2024\\b.jpg", L"Archiv\\c.jpg"}) fixture.Write(name, kPhoto);
    const std::wstring archive = fixture.Path() + L"Archiv";
    const std::wstring year = archive + L"\\2024";
    const std::wstring other = fixture.MakeFolder(L"Anderes");
    {
        RunningProgram program;
        ASSERT_TRUE(ClickBox(program, ids::CheckBox3, true, true));
        ASSERT_TRUE(program.StartCheck(archive));
        ASSERT_TRUE(WaitUntil([&] {
            return RunEndedSaying(program, L"0 Dateien mit den Prüfsummen verglichen, 3 neu aufgenommen, 0 verändert");
        })) << "caption: " << std::string(WindowText(program.Window()).begin(), WindowText(program.Window()).end());
        EXPECT_EQ(program.ListCount(), 0);
        EXPECT_NE(GetFileAttributesW((archive + L"\\Kestrune-Prüfsummen.db").c_str()), INVALID_FILE_ATTRIBUTES);

        ASSERT_TRUE(ClickBox(program, ids::CheckBox2, false, false));
        ASSERT_TRUE(program.Type(ids::Edit1, other));
        EXPECT_TRUE(Boxes(program, false, false));
        ASSERT_TRUE(program.Type(ids::Edit1, year));
        EXPECT_TRUE(WaitUntil([&] { return Boxes(program, true, true); }));
        ASSERT_TRUE(program.Type(ids::Edit1, other));
        EXPECT_TRUE(WaitUntil([&] { return Boxes(program, false, false); }));
    }

    std::string otherPicture = kPhoto;
    otherPicture[otherPicture.find("\xFF\xDB") + 10] ^= 1;  // a bit of its tables: another picture, still decodable
    const std::wstring flipped = fixture.RewriteKeepingTime(L"Archiv\\2024\\b.jpg", otherPicture);
    RunningProgram program(SW_SHOWNORMAL, {}, L"\"" + year + L"\"");
    ASSERT_TRUE(WaitUntil([&] {
        return RunEndedSaying(program, L"2 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 1 verändert") &&
               program.ListItems() == Entries{flipped};
    })) << "caption: " << std::string(WindowText(program.Window()).begin(), WindowText(program.Window()).end());
    EXPECT_TRUE(Boxes(program, true, true));
    const std::wstring reason =
        L"Bilddaten verändert, ohne dass die Datei gespeichert wurde (zuletzt unversehrt am " + Today() + L")";
    EXPECT_TRUE(WaitUntil([&] {
        program.PointAtEntry(0);
        return program.ShownToolTip() == reason;
    }, 10000));
}

// A catalogued photo that is gone is listed as missing. It cannot be opened
// or moved, which a box says; "Datei löschen" asks, then forgets it, and the
// next run lists nothing.
TEST(ChecksumsBox, AMissingPhotoIsListedAndForgottenOnlyWhenTheAnswerIsYes) {
    Fixture fixture;
    for (const wchar_t* name : {L"Archiv\\a.jpg", L"Archiv\\b.jpg"}) fixture.Write(name, kPhoto);
    const std::wstring archive = fixture.Path() + L"Archiv";
    ASSERT_TRUE(Catalogued(archive, L"0 Dateien mit den Prüfsummen verglichen, 2 neu aufgenommen, 0 verändert"));
    const std::wstring gone = archive + L"\\b.jpg";
    ASSERT_TRUE(DeleteFileW(gone.c_str()));

    RunningProgram program(SW_SHOWNORMAL, {}, L"\"" + archive + L"\"");
    const auto ranSaying = [&](const std::wstring& summary, const Entries& listed) {
        return WaitUntil([&] { return RunEndedSaying(program, summary) && program.ListItems() == listed; });
    };
    ASSERT_TRUE(ranSaying(L"1 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 0 verändert, 1 fehlt", {gone}))
        << "caption: " << std::string(WindowText(program.Window()).begin(), WindowText(program.Window()).end());
    EXPECT_TRUE(WaitUntil([&] {
        program.PointAtEntry(0);
        return program.ShownToolTip() == L"Datei fehlt (zuletzt unversehrt am " + Today() + L")";
    }, 10000));

    for (const auto& [button, what] : {std::pair{ids::Button2, L"kann nicht geöffnet werden"},
                                       std::pair{ids::Button7, L"kann nicht verschoben werden"}}) {
        program.Select(0);
        program.Click(button);
        const ShownDialog refused = program.WaitForDialog();
        EXPECT_EQ(refused.caption, L"Fehler");
        EXPECT_EQ(refused.text, L"Die Datei fehlt und " + std::wstring(what) + L":\r\n" + gone);
        ASSERT_TRUE(program.Answer(refused, L"OK"));
    }
    program.Select(0);
    program.Click(ids::Button8);
    const ShownDialog kept = program.WaitForDialog();
    EXPECT_EQ(kept.caption, L"Sicherheitsabfrage");
    EXPECT_EQ(kept.text, L"Die Datei fehlt. Ihre Prüfsummen im Prüfsummenkatalog vergessen?");
    ASSERT_TRUE(program.Answer(kept, L"Nein"));
    EXPECT_EQ(program.ListItems(), Entries{gone});

    program.Select(0);
    program.Click(ids::Button8);
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"Ja"));
    const ShownDialog done = program.WaitForDialog();
    EXPECT_EQ(done.caption, L"Bestätigung");
    EXPECT_EQ(done.text, L"Die Prüfsummen der Datei sind vergessen");
    ASSERT_TRUE(program.Answer(done, L"OK"));
    EXPECT_EQ(program.ListCount(), 0);

    program.Click(ids::Button1);
    EXPECT_TRUE(ranSaying(L"1 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 0 verändert", {}));
}

// Two photos whose bits flipped since they were catalogued: the list's
// context menu heals the one clicked with the right button from the backup
// picked then, and, reached from the keyboard, all the others from the same
// backup without asking again. Each healed entry leaves the list, the
// caption counts, and the damaged files stay beside the photos.
TEST(HealMenu, HealsTheEntryClickedAndThenAllFromTheBackupPickedOnce) {
    const std::string progressive(reinterpret_cast<const char*>(kThoroughProgressive), sizeof kThoroughProgressive);
    Fixture fixture;
    fixture.Write(L"Archiv\\a.jpg", kPhoto);
    fixture.Write(L"Archiv\\b.jpg", progressive);
    const std::wstring archive = fixture.Path() + L"Archiv";
    ASSERT_TRUE(Catalogued(archive, L"0 Dateien mit den Prüfsummen verglichen, 2 neu aufgenommen, 0 verändert"));
    const std::wstring backup = fixture.MakeFolder(L"Sicherung");
    for (const wchar_t* name : {L"\\a.jpg", L"\\b.jpg"})
        ASSERT_TRUE(CopyFileW((archive + name).c_str(), (backup + name).c_str(), TRUE));
    const auto otherPicture = [](std::string photo) {
        photo[photo.find("\xFF\xDB") + 10] ^= 1;  // a bit of its tables: another picture, still decodable
        return photo;
    };
    const std::wstring a = fixture.RewriteKeepingTime(L"Archiv\\a.jpg", otherPicture(kPhoto));
    const std::wstring b = fixture.RewriteKeepingTime(L"Archiv\\b.jpg", otherPicture(progressive));

    RunningProgram program(SW_SHOWNORMAL, {}, L"\"" + archive + L"\"");
    ASSERT_TRUE(WaitUntil([&] {
        return RunEndedSaying(program, L"2 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 2 verändert") &&
               program.ListItems() == Entries{a, b};
    }));
    program.PointAtEntry(1);
    RightClick();
    ASSERT_TRUE(program.ChooseMenuItem(L'a'));
    const ShownDialog browser = program.WaitForDialog();
    EXPECT_NE(browser.text.find(L"Sicherungsordner auswählen"), std::wstring::npos) << browser.text;
    ASSERT_TRUE(program.ChooseFolder(browser, backup));
    const auto shownReason = [&](int entry) {
        PointAt(program.Control(ids::Button1));
        program.PointAtEntry(entry);
        std::wstring reason;
        (void)WaitUntil([&] { return !(reason = program.ShownToolTip()).empty(); }, 5000);
        return reason;
    };
    ASSERT_TRUE(WaitUntil([&] {
        return program.ListItems() == Entries{a} && program.WaitIdle() &&
               WindowText(program.Window()) == L"Kestrune – 1 Datei aus der Sicherung wiederhergestellt, 0 nicht";
    })) << WindowText(program.Window()) << "\n" << shownReason(0) << "\n" << shownReason(1);
    EXPECT_EQ(ReadAll(b), progressive);
    EXPECT_EQ(ReadAll(b + L".beschädigt"), otherPicture(progressive));

    // What the menu key and Shift+F10 send the list: a context menu asked for at no point.
    program.Select(0);
    PostMessageW(program.Control(ids::ListBox1), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(program.Control(ids::ListBox1)),
                 MAKELPARAM(-1, -1));
    ASSERT_TRUE(program.ChooseMenuItem(L'l'));
    ASSERT_TRUE(WaitUntil([&] {
        return program.ListCount() == 0 && program.WaitIdle() &&
               WindowText(program.Window()) == L"Kestrune – 1 Datei aus der Sicherung wiederhergestellt, 0 nicht";
    })) << "a second pick of the backup was asked for, or the entry stayed";
    EXPECT_EQ(ReadAll(a), kPhoto);
    EXPECT_EQ(ReadAll(a + L".beschädigt"), otherPicture(kPhoto));
}

}  // namespace
}  // namespace kestrune::test
