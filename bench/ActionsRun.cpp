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
#include <cmath>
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

// Each step below gives why its round cannot be published, or nothing.
using Failure = std::string;

Failure FloorMove(const std::wstring& from, const std::wstring& to, const std::vector<std::wstring>& names,
                  double& seconds) {
    const Stopwatch watch;
    int failed = 0;
    for (const std::wstring& name : names) {
        CreateFolderChain(ExtractFolderPart(to + name));
        if (!RelocateFile(from + name, to + name)) ++failed;
    }
    seconds = watch.Seconds();
    return failed ? "floor: " + std::to_string(failed) + " files not moved" : Failure();
}

LRESULT Ask(HWND window, UINT message) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, 0, 0, SMTO_NORMAL, 60000, &result);
    return static_cast<LRESULT>(result);
}

// Waits until the click on this input has locked the inputs; only then can
// their release mean the end of the action.
bool WaitLocked(HWND input) {
    return WaitUntil([&] { return !IsWindowEnabled(input); });
}

Failure CheckAll(RunningProgram& program, int count) {
    program.Click(ids::Button1);
    if (!WaitLocked(program.Control(ids::Button1))) return "the check run never locked the inputs";
    if (!program.WaitIdle(600000)) return "the check run did not end";
    if (program.ListCount() != count)
        return "check run listed " + std::to_string(program.ListCount()) + " of " + std::to_string(count);
    return {};
}

// Moves all through the window; gives its time, the longest wait for an
// answer and whether the pings saw the list shrink while it went on.
Failure MoveAllThroughWindow(RunningProgram& program, std::string& figures) {
    HWND list = program.Control(ids::ListBox1);
    HWND moveAll = program.Control(ids::Button4);
    program.Click(ids::Button4);
    const Stopwatch run;
    if (!WaitLocked(moveAll)) return "moving all never locked the inputs";
    std::set<LRESULT> lengthsSeen;
    const BusyWatch watch = WatchWhileBusy(program, moveAll, [&] { lengthsSeen.insert(Ask(list, LB_GETCOUNT)); });
    if (watch.programEnded) return "the program ended while it moved all";
    if (program.ListCount() != 0) return std::to_string(program.ListCount()) + " entries not moved";
    char text[160];
    std::snprintf(text, sizeof text, "moveall_ms=%.0f moveall_longest_wait_ms=%.0f list_shrank_visibly=%s",
                  run.Seconds() * 1000, watch.longestWaitSeconds * 1000, lengthsSeen.size() > 2 ? "yes" : "no");
    figures = text;
    return {};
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

Failure TimeSave(RunningProgram& program, const std::wstring& file, size_t bytes, std::string& figures) {
    DeleteFileW(file.c_str());
    program.Click(ids::Button3);
    const ShownDialog dialog = program.WaitForDialog();
    const Stopwatch saving;
    if (!program.ChooseFile(dialog, file)) return "the save dialog did not take the file name";
    WIN32_FILE_ATTRIBUTE_DATA data{};
    while (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) || data.nFileSizeLow != bytes) Sleep(1);
    figures += "save_ms=" + std::to_string(std::lround(saving.Seconds() * 1000)) + " ";
    return {};
}

Failure TimeDelete(RunningProgram& program, int position, std::string& figures) {
    const std::wstring entry = program.ListItem(position);
    const int before = program.ListCount();
    program.Select(position);
    program.Click(ids::Button8);
    const ShownDialog question = program.WaitForDialog();
    const Stopwatch deleting;
    if (!program.Answer(question, L"Ja")) return "the delete question was not answered";
    const HWND done = WaitForBox(program.ProcessId(), L"Bestätigung");
    const double toBox = deleting.Seconds();
    PostMessageW(GetDlgItem(done, IDOK), BM_CLICK, 0, 0);
    const Stopwatch removing;
    const HWND list = program.Control(ids::ListBox1);
    while (Ask(list, LB_GETCOUNT) != before - 1) Sleep(1);
    Ask(program.Window(), WM_NULL);
    const double removal = removing.Seconds();
    char text[120];
    std::snprintf(text, sizeof text, "delete_ms=%.0f delete_to_box_ms=%.0f delete_after_box_ms=%.0f",
                  (toBox + removal) * 1000, toBox * 1000, removal * 1000);
    figures += text;
    MakeEmptyFile(entry);
    return {};
}

// Prints a round's figures, or says why they are left out; the first round
// warms up and is shown apart. True when the round could be published.
bool Publish(int round, const Failure& failure, const std::string& figures) {
    if (!failure.empty()) {
        std::fprintf(stderr, "round %d FAILED, not published: %s\n", round, failure.c_str());
    } else if (round == 0) {
        std::fprintf(stderr, "warm-up: %s\n", figures.c_str());
    } else {
        std::printf("%s\n", figures.c_str());
        std::fflush(stdout);
    }
    return failure.empty();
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
    if (!program.Type(ids::Edit1, source) || !program.Type(ids::Edit2, destination)) {
        std::fprintf(stderr, "kestrune_actions_run: the folders could not be typed in\n");
        return 1;
    }
    bool published = true;
    // The first round warms the caches and makes the folders at both ends.
    for (int round = 0; round <= rounds; ++round) {
        Failure failure = CheckAll(program, count);
        const int entries = program.ListCount();
        std::string window;
        double floor = 0;
        if (failure.empty()) failure = MoveAllThroughWindow(program, window);
        if (failure.empty()) failure = FloorMove(destination, source, names, floor);
        char figures[240];
        std::snprintf(figures, sizeof figures, "moveall_floor_ms=%.0f %s entries=%d", floor * 1000, window.c_str(),
                      entries);
        published = Publish(round, failure, figures) && published;
    }
    Failure failure = CheckAll(program, count);
    size_t bytes = 0;
    for (const std::wstring& name : names) bytes += source.size() + name.size() + 2;
    for (int round = 1; round <= rounds; ++round) {
        std::string figures = "entries=" + std::to_string(program.ListCount()) + " ";
        if (failure.empty()) failure = TimeSave(program, root + L"liste.txt", bytes, figures);
        if (failure.empty()) failure = TimeDelete(program, count / 2, figures);
        published = Publish(round, failure, figures) && published;
        failure = CheckAll(program, count);
    }
    return published ? 0 : 1;
}
