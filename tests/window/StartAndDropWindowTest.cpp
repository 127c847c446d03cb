#include "Driver.h"
#include "WindowTestFixtures.h"
#include "ui/MainFormIds.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace kestrune::test {
namespace {

using Entries = std::vector<std::wstring>;

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Started with a folder, a file or a text that names nothing, the program shows
// what the folder field takes for it and checks that at once.
TEST(StartArgument, TheFolderOfTheArgumentIsShownAndCheckedAtOnce) {
    Fixture fixture;
    const std::wstring pics = fixture.PassOrderTree();
    const Entries found{pics + L"\\a.jpg", pics + L"\\s\\c.jpg", pics + L"\\b.png"};
    const std::wstring nothing = fixture.Path() + L"nirgends";
    const struct {
        std::wstring argument;
        std::wstring field;  // after the run, which gives a text its trailing "\"
        Entries listed;
    } cases[] = {
        {pics, pics + L"\\", found},
        {pics + L"\\good.jpg", pics + L"\\", found},
        {nothing, nothing + L"\\", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.argument.begin(), c.argument.end()));
        RunningProgram program(SW_SHOWNORMAL, {}, Quoted(c.argument));
        EXPECT_TRUE(WaitUntil([&] {
            return program.Enabled(ids::Button1) && program.Text(ids::Edit1) == c.field && program.ListItems() == c.listed;
        })) << "field " << std::string(program.Text(ids::Edit1).begin(), program.Text(ids::Edit1).end());
    }
}

// A drop as the shell makes it: a DROPFILES block with the point in the
// window's client area and the wide paths after it, each ended by a zero and
// the whole by another, in the program's own memory, posted to the window as
// WM_DROPFILES. The shell allocates it with GlobalAlloc in the target process,
// which no other process can do; memory given to the program from outside
// serves as well, since the system reads a fixed block through its address.
class RemoteDrop {
public:
    RemoteDrop(const RunningProgram& program, POINT point, const std::vector<std::wstring>& paths)
        : process_(program.Process()) {
        std::vector<wchar_t> names;
        for (const std::wstring& path : paths) names.insert(names.end(), path.c_str(), path.c_str() + path.size() + 1);
        names.push_back(L'\0');
        DROPFILES head{};
        head.pFiles = sizeof head;
        head.pt = point;
        head.fWide = TRUE;
        std::vector<char> block(sizeof head + names.size() * sizeof(wchar_t));
        memcpy(block.data(), &head, sizeof head);
        memcpy(block.data() + sizeof head, names.data(), names.size() * sizeof(wchar_t));
        remote_ = VirtualAllocEx(process_, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!remote_ || !WriteProcessMemory(process_, remote_, block.data(), block.size(), nullptr))
            throw std::runtime_error("the drop cannot be put into the program");
        if (!PostMessageW(program.Window(), WM_DROPFILES, reinterpret_cast<WPARAM>(remote_), 0))
            throw std::runtime_error("the drop cannot be posted");
    }
    ~RemoteDrop() {
        // Once the program has handled it; the system's release of a drop leaves outside memory alone.
        VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    }
    RemoteDrop(const RemoteDrop&) = delete;
    RemoteDrop& operator=(const RemoteDrop&) = delete;

private:
    HANDLE process_;
    void* remote_ = nullptr;
};

// The middle of a control, in the client area of the program's window.
POINT MiddleOf(const RunningProgram& program, int id) {
    RECT area;
    GetWindowRect(program.Control(id), &area);
    POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    ScreenToClient(program.Window(), &middle);
    return middle;
}

TEST(Drop, AFolderFillsTheFieldOfTheGroupItLandsOnWithoutARun) {
    Fixture fixture;
    const std::wstring pics = fixture.PassOrderTree();
    // A suspect in every folder a run could be given, so that a run the drop
    // wrongly started would list something.
    const std::wstring other = fixture.MakeFolder(L"andere");
    fixture.Write(L"andere\\x.gif", "bad");
    const struct {
        int target;  // where it is dropped
        std::vector<std::wstring> paths;
        int field;  // the field it fills
        std::wstring text;
    } cases[] = {
        {ids::GroupBox4, {other}, ids::Edit2, other + L"\\"},
        {ids::Edit2, {pics + L"\\good.jpg", other}, ids::Edit2, pics + L"\\"},
        {ids::ListBox1, {pics, other}, ids::Edit1, pics + L"\\"},
        {ids::GroupBox3, {pics + L"\\s\\c.jpg"}, ids::Edit1, pics + L"\\s\\"},
        {ids::Button1, {other}, ids::Edit1, other + L"\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        RunningProgram program;
        // The field the drop leaves alone names a folder too: a run started
        // while the destination field is filled would check it.
        const int untouched = c.field == ids::Edit1 ? ids::Edit2 : ids::Edit1;
        ASSERT_TRUE(program.Type(untouched, other));
        const RemoteDrop drop(program, MiddleOf(program, c.target), c.paths);
        EXPECT_TRUE(WaitUntil([&] { return program.Text(c.field) == c.text; }))
            << std::string(program.Text(c.field).begin(), program.Text(c.field).end());
        EXPECT_EQ(program.Text(untouched), other);
        // A drop starts no run: a click it posted would come before these typed
        // characters, so once they show, such a run has begun or ended; once the
        // inputs are free, it would have listed its folder's suspects.
        ASSERT_TRUE(program.Type(untouched, other + L"-"));
        ASSERT_TRUE(program.WaitIdle());
        EXPECT_EQ(program.Text(c.field), c.text);
        EXPECT_EQ(program.ListCount(), 0);
    }
}

// During a run the window takes no drops, and one that was under way is ignored.
TEST(Drop, IsIgnoredWhileACheckRunWorks) {
    Fixture fixture;
    const std::wstring many = fixture.ManyBadFiles();
    const std::wstring other = fixture.MakeFolder(L"andere");
    RunningProgram program;
    ASSERT_TRUE(program.StartCheck(many));
    ASSERT_TRUE(WaitUntil([&] { return program.ListCount() > 0; }));
    ASSERT_FALSE(program.Enabled(ids::Button1)) << "the run ended before a drop could be tried";
    const auto acceptsDrops = [&] { return (GetWindowLongW(program.Window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; };
    EXPECT_FALSE(acceptsDrops()) << "Explorer would offer to drop while the run works";
    const RemoteDrop onDestination(program, MiddleOf(program, ids::GroupBox4), {other});
    const RemoteDrop onSource(program, MiddleOf(program, ids::ListBox1), {other});
    ASSERT_TRUE(program.WaitIdle());
    // Handled during the run or after it, the drops must have changed nothing.
    // The typed character is posted behind them, so once it shows, they have
    // been handled; had one been taken, the field would hold more than it.
    EXPECT_EQ(program.Text(ids::Edit2), L"");
    ASSERT_TRUE(program.Type(ids::Edit2, L"-")) << "Edit2 holds " << program.Text(ids::Edit2);
    EXPECT_EQ(program.Text(ids::Edit1), many + L"\\");
    EXPECT_EQ(program.ListCount(), Fixture::kMany);
    EXPECT_TRUE(acceptsDrops());
}

}  // namespace
}  // namespace kestrune::test
