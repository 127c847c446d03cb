/*
 * Works the program's main window from outside, as a process of its own, and reads back its texts,
 * list, pixels and dialogs. Most tests build a folder tree with Fixture, start a RunningProgram,
 * let it check that tree and compare what the window shows. The program runs beside the test, so a
 * result is read only after a wait for a sign that it is there: a count of entries, free inputs or
 * a dialog. Tests that watch a run under way first assert that it has not ended. The version test
 * alone starts no program and reads the executable's resources.
 */
#include "Driver.h"
#include "WindowTestFixtures.h"
#include "ui/MainFormIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrune::test {
namespace {

using Entries = std::vector<std::wstring>;

// The controls that stay enabled while a run works, the counterpart to kLockedInputs in the
// locking test.
const int kAlwaysUsable[] = {ids::Button7, ids::Button8, ids::Edit1, ids::Edit2, ids::ListBox1};

// The dark pixels among these: the text of the list's entries as drawn.
long TextPixels(const std::vector<uint32_t>& pixels) {
    return std::count_if(pixels.begin(), pixels.end(), [](uint32_t pixel) {
        // Dark means that the three colour parts add up to less than 288: black gives 0 and
        // counts, mid grey 0x808080 gives 384 and does not. The top byte must be zero, as the last
        // shift does not mask it: 0xFF000000 would give 65280 and pass for light.
        return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel >> 16) < 3 * 96;
    });
}

TEST(MainWindow, StartsEmptyWithItsCaptionAndLegend) {
    RunningProgram program;
    EXPECT_EQ(WindowText(program.Window()), L"JPEG/GIF/PNG/BMP-Kestrune");
    RECT client;
    GetClientRect(program.Window(), &client);
    EXPECT_EQ(client.right, 633);
    EXPECT_EQ(client.bottom, 449);
    // The mask catches either style, so the window must have neither a maximise box nor a sizing
    // border.
    EXPECT_FALSE(GetWindowLongW(program.Window(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_EQ(program.Text(ids::Edit1), L"");
    EXPECT_TRUE(program.Checked(ids::CheckBox1));
    EXPECT_EQ(program.ListCount(), 0);
    EXPECT_EQ(program.Text(ids::Button1), L"Dateien überprüfen ...");
    const std::pair<int, const wchar_t*> legend[] = {
        {ids::Label3, L"JP(E)G:"}, {ids::Label1, L"FF D8 FF .. FF D9"},
        {ids::Label4, L"GIF:"},    {ids::Label2, L"47 49 46 38 37|39 61 .. 00 3B"},
        {ids::Label5, L"PNG:"},    {ids::Label6, L"89 50 4E 47 .. 60 82"},
        {ids::Label7, L"BMP:"},    {ids::Label8, L"42 4D .. %"},
    };
    for (const auto& [id, text] : legend) EXPECT_EQ(program.Text(id), text);
    for (int id : kLockedInputs) EXPECT_TRUE(program.Enabled(id)) << id;
}

TEST(MainWindow, TypedFolderIsCheckedAndListedInPassOrder) {
    Fixture fixture;
    const std::wstring pics = fixture.PassOrderTree();
    RunningProgram program;
    ASSERT_TRUE(program.CheckFolder(pics, 3));
    // The folder was typed without a delimiter; the run adds it to the field.
    EXPECT_EQ(program.Text(ids::Edit1), pics + L"\\");
    const Entries expected{pics + L"\\a.jpg", pics + L"\\s\\c.jpg", pics + L"\\b.png"};
    EXPECT_EQ(program.ListItems(), expected);

    // A second run replaces the list; an empty field changes nothing.
    fixture.Write(L"pics\\d.gif", "bad");
    program.Click(ids::Button1);
    // The old list held three entries, so reaching four shows that the new run has found d.gif.
    // The exact count is taken once the program is idle: a run that added to the old list would
    // end at seven.
    ASSERT_TRUE(program.WaitUntilListed(4));
    ASSERT_TRUE(program.WaitIdle());
    EXPECT_EQ(program.ListCount(), 4);
    ASSERT_TRUE(program.Type(ids::Edit1, L""));
    // With an empty field there is no change to wait for, so the click itself must have been
    // handled before the count means anything.
    ASSERT_TRUE(program.ClickHandled(ids::Button1));
    EXPECT_EQ(program.ListCount(), 4);
    EXPECT_EQ(program.Text(ids::Edit1), L"");
}

TEST(MainWindow, InputsAreLockedDuringARunAndFreedAfter) {
    Fixture fixture;
    const std::wstring many = fixture.ManyBadFiles();
    RunningProgram program;
    ASSERT_TRUE(program.StartCheck(many));
    ASSERT_TRUE(program.WaitUntilListed(1));
    // An incomplete list shows that the run is still at work; without this the checks below could
    // look at an idle window.
    ASSERT_LT(program.ListCount(), Fixture::kMany) << "the run ended before it could be watched";
    for (int id : kLockedInputs) EXPECT_FALSE(program.Enabled(id)) << id;
    for (int id : kAlwaysUsable) EXPECT_TRUE(program.Enabled(id)) << id;
    ASSERT_TRUE(program.WaitIdle());
    for (int id : kLockedInputs) EXPECT_TRUE(program.Enabled(id)) << id;
    // The full count shows that the run went on to its end while it was watched.
    EXPECT_EQ(program.ListCount(), Fixture::kMany);
}

TEST(MainWindow, TheListIsDrawnWhileARunGoesOnAndAfterIt) {
    Fixture fixture;
    const std::wstring many = fixture.ManyBadFiles();
    RunningProgram program;
    // Before its first paint the list shows whatever the screen held there.
    const uint32_t background = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
    const auto painted = [&](const std::vector<uint32_t>& pixels) {
        // GetSysColor puts red in the lowest byte, the pixels have it in the highest, so the two
        // are swapped: 0xF0E0D0 becomes 0xD0E0F0. More than nine tenths must match, which leaves
        // room for edges, and an empty picture never passes.
        const uint32_t ground = ((background & 0xFF) << 16) | (background & 0xFF00) | (background >> 16);
        return std::count(pixels.begin(), pixels.end(), ground) > static_cast<long>(pixels.size() * 9 / 10);
    };
    ASSERT_TRUE(WaitUntil([&] { return painted(program.Pixels(ids::ListBox1)); })) << "the list was never drawn";
    // An empty list has no dark pixels, so any that appear later come from entries.
    ASSERT_EQ(TextPixels(program.Pixels(ids::ListBox1)), 0);
    ASSERT_TRUE(program.StartCheck(many));
    // The first entries land in view, so they show while the run goes on.
    EXPECT_TRUE(WaitUntil([&] { return TextPixels(program.Pixels(ids::ListBox1)) > 0; }));
    // Checked after the text was seen: if the button is still locked now, the run was under way
    // when the entries showed.
    ASSERT_FALSE(program.Enabled(ids::Button1)) << "the run ended before its list could be watched";

    // After the run the list draws again as it changes: scrolled to its end, it shows other entries.
    ASSERT_TRUE(program.WaitIdle());
    const std::vector<uint32_t> firstPage = program.Pixels(ids::ListBox1);
    program.ScrollListTo(Fixture::kMany - 1);
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<uint32_t> shown = program.Pixels(ids::ListBox1);
        // Both conditions are needed, as a list gone blank would also differ from the first page.
        return TextPixels(shown) > 0 && shown != firstPage;
    }));
}

// Also a thorough run, whose files are judged on other threads.
TEST(MainWindow, ClosingDuringARunEndsTheRunAndTheProgram) {
    for (const bool thorough : {false, true}) {
        SCOPED_TRACE(thorough ? "thorough" : "quick");
        Fixture fixture;
        const std::wstring many = fixture.ManyBadFiles();
        RunningProgram program;
        if (thorough) {
            ASSERT_TRUE(program.ClickHandled(ids::CheckBox2) && program.Checked(ids::CheckBox2));
        }
        ASSERT_TRUE(program.StartCheck(many));
        ASSERT_TRUE(program.WaitUntilListed(1));
        ASSERT_FALSE(program.Enabled(ids::Button5)) << "the run ended before it could be closed";
        // At most a quarter may be listed before the close and less than half after it; the gap
        // allows for entries added before the program gets to the message.
        ASSERT_LT(program.ListCount(), Fixture::kMany / 4) << "the run went too far to show that closing ends it";
        HWND list = program.Control(ids::ListBox1);
        // Posted, not sent, so that the test can watch the list while the program closes.
        PostMessageW(program.Window(), WM_CLOSE, 0, 0);
        // The run stops at once: while the window still shows, the list never grows
        // far, as it would if the run went on to its end.
        DWORD_PTR listed = 0;
        DWORD_PTR mostListed = 0;
        EXPECT_TRUE(WaitUntil([&] {
            if (!IsWindowVisible(program.Window())) return true;
            // The timeout keeps a program that no longer answers from blocking the test. The
            // highest count is kept, so a list emptied on closing cannot hide that it had grown.
            if (SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, kStepTimeoutMs, &listed))
                mostListed = std::max(mostListed, listed);
            return false;
        })) << "the window stayed after it was closed";
        EXPECT_LT(mostListed, static_cast<DWORD_PTR>(Fixture::kMany / 2)) << "the run went on after the close";
        // Under Wine without a window manager a process with a window takes two
        // seconds more to end, as it waits for the window's withdrawal.
        EXPECT_EQ(WaitForSingleObject(program.Process(), kStepTimeoutMs), WAIT_OBJECT_0) << "the program went on";
    }
}

TEST(MainWindow, EnterInTheFieldsListOrCheckBoxOpensTheSourceBrowser) {
    Fixture fixture;
    const std::wstring pics = fixture.PassOrderTree();
    RunningProgram program;
    ASSERT_TRUE(program.Type(ids::Edit1, pics));
    for (int id : {ids::Edit1, ids::Edit2, ids::ListBox1, ids::CheckBox1}) {
        program.PressEnter(id);
        const ShownDialog browser = program.WaitForDialog();
        EXPECT_NE(browser.text.find(L"Ordner auswählen"), std::wstring::npos) << browser.text;
        EXPECT_TRUE(IsWindowEnabled(program.Window())) << "the browser must leave the main window usable";
        ASSERT_TRUE(program.Answer(browser, L"Abbrechen"));
        EXPECT_EQ(program.Text(ids::Edit1), pics);
        // The typed folder holds three suspects, so a run would have left entries here.
        EXPECT_EQ(program.ListCount(), 0) << "Enter started a check run";
    }
}

TEST(MainWindow, EnterOnAFocusedButtonClicksThatButton) {
    Fixture fixture;
    const std::wstring pics = fixture.PassOrderTree();
    RunningProgram program;
    ASSERT_TRUE(program.CheckFolder(pics, 3));
    ASSERT_TRUE(program.ClickHandled(ids::Button8));  // nothing selected: only the focus moves there
    EXPECT_TRUE(program.NoDialogFor(500));
    program.Select(0);
    program.PressEnter(ids::Button8);
    // The question shows that Enter reached the button; in the fields it opens the folder browser
    // instead.
    const ShownDialog question = program.WaitForDialog();
    EXPECT_EQ(question.text, L"Datei wirklich löschen?");
    ASSERT_TRUE(program.Answer(question, L"Nein"));
    EXPECT_EQ(program.ListCount(), 3);
}

TEST(MainWindow, ExecutableCarriesItsGermanVersionRecord) {
    const std::wstring exe = BuiltFile(KESTRUNE_EXE_W);
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
    // A size of zero means that there is no version record, and nothing below could be read.
    ASSERT_GT(size, 0u);
    std::vector<BYTE> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, record.data()));
    auto value = [&](const wchar_t* name) {
        void* text = nullptr;
        UINT length = 0;
        // The key names the language and code page in hexadecimal: 0407 is German, 04E4 is 1252. A
        // value under another pair is not found and comes back empty, which fails the checks
        // below.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040704E4\\") + name;
        if (!VerQueryValueW(record.data(), key.c_str(), &text, &length)) return std::wstring();
        return std::wstring(static_cast<const wchar_t*>(text));
    };
    EXPECT_EQ(value(L"FileDescription"), L"Prüft Enden von JP(E)G/PNG/GIF/BMP Dateien...");
    EXPECT_EQ(value(L"FileVersion"), KESTRUNE_VERSION_W);
    EXPECT_EQ(value(L"ProductVersion"), KESTRUNE_VERSION_W);
    EXPECT_EQ(value(L"ProductName"), L"Kestrune");
    EXPECT_EQ(value(L"InternalName"), L"Kestrune");
    EXPECT_EQ(value(L"OriginalFilename"), L"Kestrune.exe");
    EXPECT_EQ(value(L"LegalTrademarks"), L"Keine");
    // For these only their presence is checked, not their wording.
    for (const wchar_t* maker : {L"CompanyName", L"LegalCopyright", L"Projektleiter", L"Webseite"})
        EXPECT_FALSE(value(maker).empty()) << maker;
}

TEST(MainWindow, OnlyTheDestinationBrowserOffersANewFolder) {
    RunningProgram program;
    program.Click(ids::Button5);
    const ShownDialog source = program.WaitForDialog();
    ASSERT_TRUE(program.Answer(source, L"Abbrechen"));
    program.Click(ids::Button6);
    const ShownDialog destination = program.WaitForDialog();
    // The extra button is recognised by number alone, so its label does not matter.
    EXPECT_GT(destination.buttons.size(), source.buttons.size());
    ASSERT_TRUE(program.Answer(destination, L"Abbrechen"));
    EXPECT_EQ(program.Text(ids::Edit2), L"");

    // Confirming a pick fills the field with a trailing delimiter.
    program.Click(ids::Button6);
    ASSERT_TRUE(program.Answer(program.WaitForDialog(), L"OK"));
    const std::wstring picked = program.Text(ids::Edit2);
    // Must stop the test here, as back() on an empty string is undefined.
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.back(), L'\\');
}

TEST(MainWindow, AnErrorInAHandlerReachesTheReport) {
    Fixture fixture;
    const std::wstring pics = fixture.PassOrderTree();
    RunningProgram program(SW_SHOWNORMAL, fixture.Path());
    ASSERT_TRUE(program.CheckFolder(pics, 3));
    // A relative destination whose first folder is missing cannot be made.
    ASSERT_TRUE(program.Type(ids::Edit2, L"bad"));
    program.Click(ids::Button4);
    const ShownDialog report = program.WaitForDialog();
    EXPECT_EQ(report.caption, L"Kestrune");
    EXPECT_EQ(report.text, L"Verzeichnis kann nicht erstellt werden.");
    EXPECT_TRUE(report.hasIcon);
    EXPECT_EQ(report.buttons, Entries{L"OK"});
    ASSERT_TRUE(program.Answer(report, L"OK"));
    // The failed move must free the inputs again and leave all three entries listed.
    ASSERT_TRUE(program.WaitIdle());
    EXPECT_EQ(program.ListCount(), 3);
    EXPECT_EQ(program.Text(ids::Edit2), L"bad\\");
}

TEST(MainWindow, OpensMaximisedOrMinimisedAsStarted) {
    {
        RunningProgram program(SW_SHOWMAXIMIZED);
        // Waited for, as the window may exist before it takes on its state.
        EXPECT_TRUE(WaitUntil([&] { return IsZoomed(program.Window()) != FALSE; }));
    }
    {
        RunningProgram program(SW_SHOWMINNOACTIVE);
        EXPECT_TRUE(WaitUntil([&] { return IsIconic(program.Window()) != FALSE; }));
    }
}

}  // namespace
}  // namespace kestrune::test
