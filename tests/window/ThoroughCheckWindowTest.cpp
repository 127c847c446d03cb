#include "AccessibleControl.h"
#include "Driver.h"
#include "ThoroughJpegFixtures.h"
#include "WindowTestFixtures.h"
#include "ui/MainFormIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrune::test {
namespace {

using Entries = std::vector<std::wstring>;

constexpr wchar_t kCaption[] = L"JPEG/GIF/PNG/BMP-Kestrune";
constexpr wchar_t kHint[] = L"Liest jede Datei ganz und prüft ihre Bilddaten: findet Schäden im Bild, dauert länger";
constexpr size_t kBlock = 4096;

// The photo with a block of zeros, as a failed read leaves it, in the middle
// of its scan data; its start and its end are untouched.
std::string ZeroedInsideItsScan() {
    std::string jpeg(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    const size_t marker = jpeg.find("\xFF\xDA");
    const size_t scan = marker + 2 + (static_cast<unsigned char>(jpeg[marker + 2]) << 8) +
                        static_cast<unsigned char>(jpeg[marker + 3]);
    const size_t scanEnd = jpeg.size() - 2;
    EXPECT_GT(scanEnd - scan, 4 * kBlock) << "the photo's scan is too short to hide the damage inside";
    std::fill_n(jpeg.begin() + static_cast<std::ptrdiff_t>((scan + scanEnd - kBlock) / 2), kBlock, '\0');
    return jpeg;
}

// The photo as a flipped bit leaves it, its first DHT marker read as
// another process's frame header; and the photo as Motion-JPEG frames are
// written, without DHT segments, which decoders read with the standard tables.
std::string WithDhtMarkerFlipped() {
    std::string jpeg(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    jpeg[jpeg.find("\xFF\xC4") + 1] = '\xC5';
    return jpeg;
}
std::string WithoutDht() {
    std::string jpeg(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    for (size_t at = jpeg.find("\xFF\xC4"); at != std::string::npos; at = jpeg.find("\xFF\xC4"))
        jpeg.erase(at, 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3])));
    return jpeg;
}

// Ticks the box as a user does, with the mouse.
[[nodiscard]] bool TickThorough(RunningProgram& program) {
    ClickWithMouse(program.Control(ids::CheckBox2));
    return WaitUntil([&] { return program.Checked(ids::CheckBox2); });
}

// Ticks the box and starts a run of the folder, as a user does.
[[nodiscard]] bool StartThoroughCheck(RunningProgram& program, const std::wstring& folder) {
    return TickThorough(program) && program.StartCheck(folder);
}

// No run goes on: every input is free, the check button and the caption are the window's own again.
bool NoRun(const RunningProgram& program) {
    return std::all_of(std::begin(kLockedInputs), std::end(kLockedInputs), [&](int id) { return program.Enabled(id); }) &&
           program.Text(ids::Button1) == L"Dateien überprüfen ..." && WindowText(program.Window()) == kCaption;
}

// Whether the condition holds at every look for this long.
bool HoldsFor(DWORD ms, const std::function<bool()>& condition) {
    return !WaitUntil([&] { return !condition(); }, ms);
}

// A thorough run, started as a user starts it, over a tree that takes long:
// 20 bad files, listed first, then many whole photos below, each read whole:
// hard links of one, which take no room. Enough that the run, on one
// processor, lasts well past its first seconds (1.7 GB of photos), so that a
// stop comes while it is under way. A last bad file is listed only if the
// run goes on to its last pass. Skipped where the system makes no hard links.
class LongThoroughRun : public testing::Test {
protected:
    void SetUp() override {
        const std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
        for (int i = 0; i < 20; ++i)
            listedFirst_.push_back(fixture_.Write(L"archiv\\kaputt" + std::to_wstring(i) + L".jpg", "bad"));
        std::sort(listedFirst_.begin(), listedFirst_.end());
        fixture_.Write(L"archiv\\zuletzt.bmp", "bad");
        const std::wstring original = fixture_.Write(L"archiv\\fotos\\0.jpg", photo);
        if (!MakeHardLinks(original, 39999)) GTEST_SKIP() << "no hard links here";
        program_ = std::make_unique<RunningProgram>();
        ASSERT_TRUE(StartThoroughCheck(*program_, fixture_.Path() + L"archiv"));
    }

    Fixture fixture_;
    Entries listedFirst_;  // sorted
    std::unique_ptr<RunningProgram> program_;
};

TEST(ThoroughCheckBox, StandsAfterTheSubfolderBoxOffWithItsNameAndToolTip) {
    const ComThread com;
    RunningProgram program;
    EXPECT_EQ(program.Text(ids::CheckBox2), L"Gründlich prüfen");
    EXPECT_FALSE(program.Checked(ids::CheckBox2));
    EXPECT_EQ(GetParent(program.Control(ids::CheckBox2)), program.Control(ids::GroupBox1));
    // In the tab order between the subfolder box and the box that keeps checksums.
    EXPECT_EQ(GetNextDlgTabItem(program.Window(), program.Control(ids::CheckBox1), FALSE),
              program.Control(ids::CheckBox2));
    EXPECT_EQ(GetNextDlgTabItem(program.Window(), program.Control(ids::CheckBox2), FALSE),
              program.Control(ids::CheckBox3));
    const AccessibleControl object(program.Control(ids::CheckBox2));
    ASSERT_TRUE(object.Valid());
    EXPECT_EQ(object.Name(), L"Gründlich prüfen");
    ASSERT_TRUE(WaitUntil([&] {
        PointAt(program.Control(ids::GroupBox3));
        return program.ShownToolTip().empty();
    }));
    EXPECT_TRUE(WaitUntil([&] {
        PointAt(program.Control(ids::CheckBox2));
        return program.ShownToolTip() == kHint;
    }, 10000));
}

// Zeros inside the scan and a flipped marker leave the ends whole: only the
// ticked box finds them, and each entry's tooltip says what is damaged. A
// photo without DHT segments stays off the list.
TEST(ThoroughCheck, TheTickedBoxListsAPhotoDamagedInsideItsScan) {
    Fixture fixture;
    const std::wstring damaged = fixture.Write(L"fotos\\damaged.jpg", ZeroedInsideItsScan());
    const std::wstring flipped = fixture.Write(L"fotos\\flipped.jpg", WithDhtMarkerFlipped());
    const std::wstring cut = fixture.Write(L"fotos\\cut.png", "bad");
    fixture.Write(L"fotos\\whole.jpg", std::string(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline));
    fixture.Write(L"fotos\\motion.jpg", WithoutDht());
    RunningProgram program;
    ASSERT_TRUE(program.CheckFolder(fixture.Path() + L"fotos", 1));
    EXPECT_EQ(program.ListItems(), Entries{cut});

    ASSERT_TRUE(TickThorough(program));
    program.Click(ids::Button1);
    ASSERT_TRUE(program.WaitUntilListed(1));
    ASSERT_TRUE(program.WaitIdle());
    Entries listed = program.ListItems();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed.back(), cut);  // the JPEGs first, in the walk's order
    std::sort(listed.begin(), listed.end() - 1);
    ASSERT_EQ(listed, (Entries{damaged, flipped, cut}));
    EXPECT_EQ(WindowText(program.Window()), kCaption);
    const Entries shown = program.ListItems();
    const struct {
        std::wstring path;
        std::wstring reason;
    } kReasons[] = {{damaged, L"Nullbytes statt Bilddaten"}, {flipped, L"Der Aufbau der Datei ist beschädigt: zweiter Bildkopf"}};
    for (const auto& expected : kReasons) {
        const int entry = static_cast<int>(std::find(shown.begin(), shown.end(), expected.path) - shown.begin());
        std::wstring reason;
        EXPECT_TRUE(WaitUntil([&] {
            program.PointAtEntry(entry);
            reason = program.ShownToolTip();
            return reason.starts_with(expected.reason);
        }, 10000)) << std::string(reason.begin(), reason.end());
    }
}

// While a thorough run goes on the caption says how far it is, against the
// count once the walk beside the run has made it; afterwards the caption is
// the window's own again.
TEST(ThoroughCheck, TheCaptionShowsHowFarARunIsUntilItEnds) {
    Fixture fixture;
    const std::wstring many = fixture.ManyBadFiles();
    RunningProgram program;
    ASSERT_TRUE(StartThoroughCheck(program, many));
    std::wstring shown;
    EXPECT_TRUE(WaitUntil([&] {
        shown = WindowText(program.Window());
        return shown.starts_with(L"Kestrune – ") && shown.find(L" % · ") != std::wstring::npos &&
               shown.find(L" von 20.000 Dateien") != std::wstring::npos;
    })) << std::string(shown.begin(), shown.end());
    EXPECT_FALSE(program.Enabled(ids::Button5)) << "the run ended before its progress could be watched";
    ASSERT_TRUE(program.WaitIdle());
    EXPECT_EQ(program.ListCount(), Fixture::kMany);
    EXPECT_EQ(WindowText(program.Window()), kCaption);
}

// The caption tells the share and the time left, and "Prüfung abbrechen"
// ends the run, keeps what it listed and gives the window back as it was.
TEST_F(LongThoroughRun, StopEndsItAndKeepsItsList) {
    RunningProgram& program = *program_;

    // Once counted, and after the first seconds, the share and the time left; the others stay locked.
    std::wstring shown;
    ASSERT_TRUE(WaitUntil([&] {
        shown = WindowText(program.Window());
        return shown.starts_with(L"Kestrune – ") && shown.find(L" % · ") != std::wstring::npos &&
               shown.find(L" von 40.021 Dateien · noch ") != std::wstring::npos;
    }, 2 * kStepTimeoutMs)) << std::string(shown.begin(), shown.end());
    EXPECT_EQ(program.Text(ids::Button1), L"Prüfung abbrechen");
    EXPECT_TRUE(program.Enabled(ids::Button1));
    for (int id : kLockedInputs) {
        if (id == ids::Button1) continue;
        EXPECT_FALSE(program.Enabled(id)) << id;
    }
    const Entries listed = program.ListItems();
    Entries sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, listedFirst_);

    ClickWithMouse(program.Control(ids::Button1));
    ASSERT_TRUE(WaitUntil([&] { return NoRun(program); })) << "the run did not end";
    // The list holds what was listed, nothing of the passes the stop cut off, and stays so.
    EXPECT_EQ(program.ListItems(), listed);
    EXPECT_TRUE(program.NoDialogFor(1000));
    EXPECT_EQ(program.ListItems(), listed);

    program.Click(ids::Button3);
    ASSERT_TRUE(program.ChooseFile(program.WaitForDialog(), fixture_.Path() + L"liste.txt"));
    std::string expected;
    for (const std::wstring& entry : listed) expected += std::string(entry.begin(), entry.end()) + "\r\n";
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(fixture_.Path() + L"liste.txt") == expected; }));
}

// People double-click buttons. A double-click on "Dateien überprüfen ..."
// starts one run, which its second click, reaching the button as "Prüfung
// abbrechen", does not stop: the run ends with every file listed, and no
// second run follows.
TEST(ThoroughCheck, ADoubleClickStartsOneRunThatListsEveryFile) {
    Fixture fixture;
    const std::wstring many = fixture.ManyBadFiles();
    RunningProgram program;
    ASSERT_TRUE(TickThorough(program));
    ASSERT_TRUE(program.Type(ids::Edit1, many));
    DoubleClickWithMouse(program.Control(ids::Button1));
    const auto endedWithEveryFile = [&] { return NoRun(program) && program.ListCount() == Fixture::kMany; };
    ASSERT_TRUE(WaitUntil(endedWithEveryFile, 2 * kStepTimeoutMs)) << program.ListCount() << " listed";
    EXPECT_TRUE(HoldsFor(GetDoubleClickTime() + 1000, endedWithEveryFile)) << "a second run followed";
}

// A double-click on "Prüfung abbrechen" stops the run and keeps its list: its
// second click, reaching the button as "Dateien überprüfen ...", starts no new
// run, which would empty the list and lock the window again.
TEST_F(LongThoroughRun, ADoubleClickOnStopEndsItAndKeepsItsList) {
    RunningProgram& program = *program_;
    ASSERT_TRUE(WaitUntil([&] {
        return program.Text(ids::Button1) == L"Prüfung abbrechen" && program.ListCount() == static_cast<int>(listedFirst_.size());
    })) << "the run did not list its first files";
    const Entries listed = program.ListItems();
    // Apart from the click that started the run, as a user's stop is.
    Sleep(GetDoubleClickTime());

    DoubleClickWithMouse(program.Control(ids::Button1));
    const auto stoppedWithItsList = [&] { return NoRun(program) && program.ListItems() == listed; };
    ASSERT_TRUE(WaitUntil(stoppedWithItsList)) << "the run did not end with its list";
    EXPECT_TRUE(HoldsFor(GetDoubleClickTime() + 1000, stoppedWithItsList)) << "a new run started";
}

}  // namespace
}  // namespace kestrune::test
