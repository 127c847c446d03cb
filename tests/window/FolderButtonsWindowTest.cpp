#include "AccessibleControl.h"
#include "Driver.h"
#include "WindowTestFixtures.h"
#include "ui/MainFormIds.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

namespace kestrune::test {
namespace {

const int kFolderButtons[] = {ids::Button5, ids::Button6};

TEST(FolderButtons, ShowTheirToolTipOnHover) {
    RunningProgram program;
    for (int id : kFolderButtons) {
        SCOPED_TRACE(id);
        // Away from both until no tooltip shows, so it shows anew for each.
        ASSERT_TRUE(WaitUntil([&] {
            PointAt(program.Control(ids::GroupBox3));
            return program.ShownToolTip().empty();
        }));
        EXPECT_TRUE(WaitUntil([&] {
            PointAt(program.Control(id));
            return program.ShownToolTip() == L"Ordner auswählen";
        }, 10000)) << std::string(program.ShownToolTip().begin(), program.ShownToolTip().end());
        EXPECT_EQ(program.Text(id), L"1");
    }
}

TEST(FolderButtons, GiveScreenReadersTheirNameAndStayButtons) {
    const ComThread com;
    RunningProgram program;
    const AccessibleControl plainButton(program.Control(ids::Button1));
    ASSERT_TRUE(plainButton.Valid());
    EXPECT_EQ(plainButton.Name(), L"Dateien überprüfen ...");
    for (int id : kFolderButtons) {
        SCOPED_TRACE(id);
        const AccessibleControl object(program.Control(id));
        ASSERT_TRUE(object.Valid());
        EXPECT_EQ(object.Name(), L"Ordner auswählen");
        // Wine's object of a button has the role of a client area, Windows' that of a push button.
        EXPECT_EQ(object.Role(), plainButton.Role()) << "the system's own object of a button";
        EXPECT_EQ(program.Text(id), L"1");
    }
}

// Which pointer the program shows cannot be read from another process under
// Wine (its cursor handles are its own), so this sees that the pointer over the
// window changes for the run and is the idle one again after it.
TEST(BusyPointer, ChangesDuringACheckRunAndComesBackAfterIt) {
    Fixture fixture;
    const std::wstring many = fixture.ManyBadFiles();
    RunningProgram program;
    const auto pointerOverList = [&] {
        PointAt(program.Control(ids::ListBox1));
        CURSORINFO info{};
        info.cbSize = sizeof info;
        GetCursorInfo(&info);
        return info.hCursor;
    };
    HCURSOR idle = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (idle = pointerOverList()) != nullptr; }));
    ASSERT_TRUE(program.StartCheck(many));
    ASSERT_TRUE(WaitUntil([&] { return program.ListCount() > 0; }));
    EXPECT_TRUE(WaitUntil([&] { return pointerOverList() != idle || program.Enabled(ids::Button1); }));
    EXPECT_FALSE(program.Enabled(ids::Button1)) << "the run ended before the pointer changed";
    ASSERT_TRUE(program.WaitIdle());
    EXPECT_TRUE(WaitUntil([&] { return pointerOverList() == idle; }));
}

}  // namespace
}  // namespace kestrune::test
