// Times the list actions through the real window at archive scale, driven from
// outside like the window tests, each beside its windowless floor:
//
//   kestrune_actions_run FOLDER COUNT ROUNDS
//
// FOLDER holds src\ with COUNT empty ".jpg" files (every one a suspect) in
// subfolders of 500. Each round checks src\, moves all entries to dst\ through
// the window (timed from the click until the inputs are enabled again, with a
// WM_NULL ping every 50 ms) and then moves them back in a plain loop without a
// window (folder chain of the target, then the move): the floor. After the
// rounds it times saving the full list (from the dialog's confirmation until
// the file is on disk) and deleting one entry: from the confirmation until the
// box "Datei erfolgreich gelöscht" shows, plus from its OK until the list has
// lost the entry and the window answers again.
#include "BusyWatch.h"
#include "Driver.h"
#include "Stopwatch.h"

#include "platform/FileServices.h"
#include "platform/PathText.h"
#include "platform/UniqueHandle.h"
#include "ui/MainFormIds.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace kestrune;
using namespace kestrune::bench;
using namespace kestrune::test;

namespace {

constexpr int kFilesPerFolder = 500;

// The relative names of the files, in the order a check run lists them.
std::vector<std::wstring> FileNames(int count) {
    std::vector<std::wstring> names;
    for (int i = 0; i < count; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"d%04d\\f%06d.jpg", i / kFilesPerFolder, i);
        names.push_back(name);
    }
    return names;
}

void MakeEmptyFile(const std::wstring& path) {
    const FileHandle made(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
}

void MakeFiles(const std::wstring& root, const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names) {
        const std::wstring path = root + name;
        if (FileExists(path)) continue;
        CreateFolderChain(ExtractFolderPart(path));
        MakeEmptyFile(path);
    }
}

double FloorMove(const std::wstring& from, const std::wstring& to, const std::vector<std::wstring>& names) {
    const Stopwatch watch;
    int failed = 0;
    for (const std::wstring& name : names) {
        CreateFolderChain(ExtractFolderPart(to + name));
        if (!RelocateFile(from + name, to + name)) ++failed;
    }
    const double seconds = watch.Seconds();
    if (failed) std::fprintf(stderr, "floor: %d files not moved\n", failed);
    return seconds;
}

LRESULT Ask(HWND window, UINT message) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, 0, 0, SMTO_NORMAL, 60000, &result);
    return static_cast<LRESULT>(result);
}

void CheckAll(RunningProgram& program, int count) {
    program.Click(ids::Button1);
    WaitUntil([&] { return !program.Enabled(ids::Button1); }, 10000);
    if (!program.WaitIdle(600000) || program.ListCount() != count)
        std::fprintf(stderr, "check run listed %d of %d\n", program.ListCount(), count);
}

// Moves all through the window; gives its time, the longest wait for an
// answer and whether the pings saw the list shrink while it went on.
std::string MoveAllThroughWindow(RunningProgram& program) {
    HWND list = program.Control(ids::ListBox1);
    HWND moveAll = program.Control(ids::Button4);
    program.Click(ids::Button4);
    const Stopwatch run;
    WaitUntil([&] { return !IsWindowEnabled(moveAll); }, 10000);
    std::set<LRESULT> lengthsSeen;
    const BusyWatch watch = WatchWhileBusy(program, moveAll, [&] { lengthsSeen.insert(Ask(list, LB_GETCOUNT)); });
    char figures[160];
    std::snprintf(figures, sizeof figures, "moveall_ms=%.0f moveall_longest_wait_ms=%.0f list_shrank_visibly=%s",
                  run.Seconds() * 1000, watch.longestWaitSeconds * 1000, lengthsSeen.size() > 2 ? "yes" : "no");
    return figures;
}

HWND WaitForBox(DWORD processId, const std::wstring& caption) {
    for (;;) {
        HWND box = nullptr;
        while ((box = FindWindowExW(nullptr, box, L"#32770", caption.c_str())) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            if (owner == processId && IsWindowVisible(box)) return box;
        }
        Sleep(1);
    }
}

void TimeSave(RunningProgram& program, const std::wstring& file, size_t bytes) {
    DeleteFileW(file.c_str());
    program.Click(ids::Button3);
    const ShownDialog dialog = program.WaitForDialog();
    const Stopwatch saving;
    program.ChooseFile(dialog, file);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    while (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) || data.nFileSizeLow != bytes) Sleep(1);
    std::printf("save_ms=%.0f ", saving.Seconds() * 1000);
}

void TimeDelete(RunningProgram& program, int position) {
    const std::wstring entry = program.ListItem(position);
    const int before = program.ListCount();
    program.Select(position);
    program.Click(ids::Button8);
    const ShownDialog question = program.WaitForDialog();
    const Stopwatch deleting;
    program.Answer(question, L"Ja");
    const HWND done = WaitForBox(program.ProcessId(), L"Bestätigung");
    const double toBox = deleting.Seconds();
    PostMessageW(GetDlgItem(done, IDOK), BM_CLICK, 0, 0);
    const Stopwatch removing;
    const HWND list = program.Control(ids::ListBox1);
    while (Ask(list, LB_GETCOUNT) != before - 1) Sleep(1);
    Ask(program.Window(), WM_NULL);
    const double removal = removing.Seconds();
    std::printf("delete_ms=%.0f delete_to_box_ms=%.0f delete_after_box_ms=%.0f ", (toBox + removal) * 1000,
                toBox * 1000, removal * 1000);
    MakeEmptyFile(entry);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kestrune_actions_run FOLDER COUNT ROUNDS\n");
        return 2;
    }
    const std::wstring root = IncludeTrailingDelimiter(argv[1]);
    const int count = _wtoi(argv[2]);
    const int rounds = _wtoi(argv[3]);
    const std::wstring source = root + L"src\\";
    const std::wstring destination = root + L"dst\\";
    const std::vector<std::wstring> names = FileNames(count);
    MakeFiles(source, names);

    RunningProgram program;
    program.Type(ids::Edit1, source);
    program.Type(ids::Edit2, destination);
    // The first round warms the caches and makes the folders at both ends.
    for (int round = 0; round <= rounds; ++round) {
        CheckAll(program, count);
        const std::string window = MoveAllThroughWindow(program);
        const double floor = FloorMove(destination, source, names);
        std::fprintf(round == 0 ? stderr : stdout, "moveall_floor_ms=%.0f %s entries=%d\n", floor * 1000,
                     window.c_str(), count);
        std::fflush(stdout);
    }
    CheckAll(program, count);
    size_t bytes = 0;
    for (const std::wstring& name : names) bytes += source.size() + name.size() + 2;
    for (int round = 0; round < rounds; ++round) {
        std::printf("entries=%d ", count);
        TimeSave(program, root + L"liste.txt", bytes);
        TimeDelete(program, count / 2);
        std::printf("\n");
        std::fflush(stdout);
        CheckAll(program, count);
    }
    return 0;
}
