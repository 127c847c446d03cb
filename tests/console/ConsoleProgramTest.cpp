#include "actions/SavedList.h"
#include "check/catalog/Sqlite.h"
#include "check/catalog/SqliteCatalogStore.h"
#include "check/run/CheckRun.h"
#include "check/run/OrderedJudgements.h"
#include "check/thorough/ThoroughCheck.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/UniqueHandle.h"

#include "CollectingHost.h"
#include "CountingBytes.h"
#include "FailingVolume.h"
#include "HeldFile.h"
#include "JpegLayouts.h"
#include "KeptWorkspace.h"
#include "LocalShare.h"
#include "SkipUnless.h"
#include "SmallImages.h"
#include "SmallVolume.h"
#include "TempFolder.h"
#include "ThoroughJpegFixtures.h"
#include "Today.h"
#include "UnixTool.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::test {
namespace {

using Entries = std::vector<std::wstring>;
using namespace std::string_literals;

const std::string kGoodJpeg = Bytes({0xFF, 0xD8, 0xFF, 0xFF, 0xD9});
const std::string kUtf8Mark = "\xEF\xBB\xBF";
// A name in a script that no ANSI code page holds (Malayalam), as UTF-8 too.
const std::wstring kNameNoCodePageHolds = L"\u0D1A\u0D3F\u0D24\u0D4D\u0D30\u0D02.png";
const std::string kNameNoCodePageHoldsUtf8 = "\xE0\xB4\x9A\xE0\xB4\xBF\xE0\xB4\xA4\xE0\xB5\x8D\xE0\xB4\xB0\xE0\xB4\x82.png";

// Whether every character of the lines has its own byte or bytes in the
// system's ANSI code page, none a look-alike.
bool FitsAnsiCodePage(const std::vector<std::wstring>& lines) {
    if (GetACP() == CP_UTF8) return true;
    for (const std::wstring& line : lines) {
        BOOL usedDefault = FALSE;
        WideCharToMultiByte(GetACP(), WC_NO_BEST_FIT_CHARS, line.c_str(), -1, nullptr, 0, nullptr, &usedDefault);
        if (usedDefault) return false;
    }
    return true;
}

// What one run of the console program left: its exit code and both streams' bytes.
struct ConsoleRun {
    DWORD exitCode = 0;
    std::string output;
    std::string errors;
};

FileHandle InheritableNewFile(const std::wstring& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) throw std::runtime_error("cannot make a file for the program's output");
    return file;
}

// The Windows path of the console program, which the build gives as a Unix path.
std::wstring ConsoleProgram() {
    std::wstring path = std::wstring(L"Z:") + KESTRUNE_KONSOLE_EXE_W;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// The console program started with its standard output and error going to
// files, as a script that redirects them would; ended at the latest when it goes.
// With toConsole both streams are the test's console instead.
class ConsoleProcess {
public:
    ConsoleProcess(const std::wstring& arguments, const std::wstring& currentFolder, bool toConsole = false) {
        // The program writes through its own copies; these close at once, so the files can be read.
        const FileHandle output = InheritableNewFile(streams_.Path() + L"out");
        const FileHandle errors = InheritableNewFile(streams_.Path() + L"err");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = toConsole ? 0 : STARTF_USESTDHANDLES;
        startup.hStdOutput = output.Get();
        startup.hStdError = errors.Get();
        const std::wstring program = ConsoleProgram();
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            currentFolder.c_str(), &startup, &started))
            throw std::runtime_error("the console program cannot be started");
        process_ = FileHandle(started.hProcess);
        const FileHandle thread(started.hThread);
    }
    ~ConsoleProcess() {
        if (!Ended(0)) TerminateProcess(process_.Get(), 99);
        WaitForSingleObject(process_.Get(), 10000);
    }
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    DWORD Id() const { return GetProcessId(process_.Get()); }
    bool Ended(DWORD timeoutMs) const { return WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0; }
    DWORD ExitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(process_.Get(), &code);
        return code;
    }
    std::string Output() const { return ReadAll(streams_.Path() + L"out"); }
    std::string Errors() const { return ReadAll(streams_.Path() + L"err"); }

private:
    TempFolder streams_;
    FileHandle process_;
};

// Runs the console program to its end in the given current folder.
ConsoleRun RunConsole(const std::wstring& arguments, const std::wstring& currentFolder) {
    const ConsoleProcess process(arguments, currentFolder);
    if (!process.Ended(60000)) throw std::runtime_error("the console program did not end");
    return ConsoleRun{process.ExitCode(), process.Output(), process.Errors()};
}

class ConsoleProgramTest : public ::testing::Test {
protected:
    // Bad a.jpg, b.png and Grüße.gif beside a good JPEG, and a bad c.jpg in the subfolder s.
    std::wstring Pictures() const {
        temp_.Write(L"pics\\b.png", "bad");
        temp_.Write(L"pics\\a.jpg", "bad");
        temp_.Write(L"pics\\good.jpg", kGoodJpeg);
        temp_.Write(L"pics\\Gr\u00FC\u00DFe.gif", "bad");
        temp_.Write(L"pics\\s\\c.jpg", "bad");
        return temp_.Path() + L"pics";
    }

    // The bytes "Liste speichern" writes after the window checked the folder.
    std::string SavedListOf(const std::wstring& folder, bool subfolders) const {
        bench::CollectingHost host(folder, subfolders);
        RunCheck(host);
        const std::wstring file = temp_.Path() + L"saved\\list.txt";
        SaveList(file, host.suspects);
        return ReadAll(file);
    }

    ConsoleRun Run(const std::wstring& arguments) const { return RunConsole(arguments, temp_.Path()); }

    TempFolder temp_;
};

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

TEST_F(ConsoleProgramTest, RedirectedOutputIsTheSavedListOfTheSameTree) {
    const std::wstring pics = Pictures();
    const ConsoleRun run = Run(Quoted(pics));
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, SavedListOf(pics, true));
    EXPECT_EQ(run.output, EncodeSavedList({pics + L"\\a.jpg", pics + L"\\s\\c.jpg", pics + L"\\Gr\u00FC\u00DFe.gif",
                                           pics + L"\\b.png"},
                                          GetACP()));
    EXPECT_EQ(run.errors, "") << "nothing but errors goes to a redirected standard error";
}

TEST_F(ConsoleProgramTest, OptionsStandAnywhereInEitherFormAndCase) {
    const std::wstring pics = Pictures();
    const std::string withoutSubfolders = SavedListOf(pics, false);
    // A quoted folder that ends in "\" doubles it, by the system's rules of quoting.
    const std::wstring spellings[] = {L"/O " + Quoted(pics), Quoted(pics) + L" -o", L"-O " + Quoted(pics + L"\\\\")};
    for (const std::wstring& arguments : spellings) {
        SCOPED_TRACE(std::string(arguments.begin(), arguments.end()));
        const ConsoleRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.output, withoutSubfolders);
    }
}

TEST_F(ConsoleProgramTest, ExitCodeSaysWhetherSuspectsWereFoundOrSomethingFailed) {
    temp_.Write(L"clean\\good.jpg", kGoodJpeg);
    temp_.Write(L"clean\\notes.txt", "not an image");
    Pictures();
    const std::string help = "\r\nHilfe: KestruneKonsole /?\r\n";
    const struct {
        std::wstring arguments;
        DWORD exitCode;
        std::string errors;  // all of the redirected standard error: a failure's message, else nothing
    } cases[] = {
        {Quoted(temp_.Path() + L"clean"), 0, ""},
        {L"pics", 1, ""},
        {L"\"missing\"", 2, "Ordner \"missing\" nicht gefunden.\r\n"},
        {L"pics /x", 2, "Unbekannte Option \"/x\"" + help},
        {L"pics clean", 2, "Nur ein Ordner kann angegeben werden: \"clean\"" + help},
        {L"/O", 2, "Kein Ordner angegeben." + help},
        {L"pics /L:", 2, "Nach /L: fehlt der Name der Datei." + help},
        {L"pics /w:", 2, "Nach /w: fehlt der Sicherungsordner." + help},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.arguments.begin(), c.arguments.end()));
        const ConsoleRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.errors, c.errors);
        if (c.exitCode != 1) {
            EXPECT_EQ(run.output, "");
        }
    }
}

TEST_F(ConsoleProgramTest, QuestionMarkShowsTheGermanUsage) {
    const ConsoleRun run = Run(L"/?");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_NE(run.output.find("KestruneKonsole ORDNER [/O] [/V] [/P] [/F] [/W:SICHERUNG] [/G] [/L:DATEI]\r\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  /W:SICHERUNG\r\n            wie /V, und stellt jede gelistete Datei"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("  /V        pr\xFC" "ft gr\xFC" "ndlich"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  /P        wie /V, und merkt sich die Pr\xFC" "fsummen"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  /G        nennt hinter jeder Datei"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("R\xFC" "ckgabewert"), std::string::npos) << run.output;
}

TEST_F(ConsoleProgramTest, ListFileHoldsTheSavedListEvenForNamesTheCodePageLacks) {
    const std::wstring pics = Pictures();
    temp_.Write(L"pics\\" + kNameNoCodePageHolds, "bad");
    const ConsoleRun run = Run(Quoted(pics) + L" /l:" + Quoted(L"Listen\\neu.txt"));
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, "") << "the list goes to the file only";
    const std::string saved = ReadAll(temp_.Path() + L"Listen\\neu.txt");
    EXPECT_EQ(saved, SavedListOf(pics, true));
    EXPECT_EQ(saved.starts_with(kUtf8Mark), GetACP() != CP_UTF8) << "UTF-8 with a byte-order mark";
    EXPECT_NE(saved.find("\\" + kNameNoCodePageHoldsUtf8 + "\r\n"), std::string::npos);
}

TEST_F(ConsoleProgramTest, AListFileAnotherProgramHoldsStaysAsItWas) {
    const std::wstring pics = Pictures();
    const std::wstring list = temp_.Write(L"out\\list.txt", "old list\r\n");
    {
        const FileHandle holder(CreateFileW(list.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder.Valid());
        const ConsoleRun run = Run(Quoted(pics) + L" /L:" + Quoted(list));
        EXPECT_EQ(run.exitCode, 2u);
        EXPECT_NE(run.errors.find("kann nicht erstellt werden"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(ReadAll(list), "old list\r\n");
    EXPECT_EQ(FolderContent(temp_.Path() + L"out"), Entries{L"list.txt"}) << "nothing half-written beside it";
}

// A console of the test's own, which the programs it starts share. Under Wine
// a test started from a Unix shell may have one that neither shows text nor
// sends Ctrl+C, so the old one is left first.
class OwnConsole {
public:
    OwnConsole() : made_((FreeConsole(), AllocConsole())) {
        // Wide enough that no path wraps.
        if (made_) SetConsoleScreenBufferSize(GetStdHandle(STD_OUTPUT_HANDLE), COORD{400, 200});
    }
    ~OwnConsole() { FreeConsole(); }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;

    bool Made() const { return made_; }
    // What the console shows, a line for each row, without the blanks at their ends.
    std::wstring Shown() const {
        HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(screen, &info);
        std::wstring shown;
        for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
            std::wstring line(static_cast<size_t>(info.dwSize.X), L' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
            line.resize(line.find_last_not_of(L' ') + 1);
            shown += line + L"\n";
        }
        return shown;
    }

private:
    bool made_;
};

TEST_F(ConsoleProgramTest, AConsoleShowsEveryNameAndTheCountLeftInPlace) {
    const std::wstring pics = Pictures();
    temp_.Write(L"pics\\\u5199\u771F.png", "bad");
    const OwnConsole console;
    KESTRUNE_SKIP_UNLESS(console.Made(), "no console of its own could be made");
    const ConsoleProcess process(Quoted(pics), temp_.Path(), true);
    ASSERT_TRUE(process.Ended(60000));
    EXPECT_EQ(process.ExitCode(), 1u);
    // The list as Unicode, one line each, and the count once at the end.
    EXPECT_EQ(console.Shown(), pics + L"\\a.jpg\n" + pics + L"\\s\\c.jpg\n" + pics + L"\\Gr\u00FC\u00DFe.gif\n" +
                                   pics + L"\\b.png\n" + pics + L"\\\u5199\u771F.png\n" +
                                   L"6 Dateien geprüft, 5 möglicherweise fehlerhaft\n\n");
}

// Whole photos beside the files the quick check lists: /V, in any spelling,
// reads them all and lists the same, with the same exit code; on a console
// the count also says how much it read.
TEST_F(ConsoleProgramTest, VChecksThoroughlyWithTheSameListAndExitCode) {
    const std::vector<JpegLayout> layouts = JpegLayouts();
    const auto plain = std::find_if(layouts.begin(), layouts.end(), [](const auto& l) { return l.name == L"plain.jpg"; });
    ASSERT_NE(plain, layouts.end());
    temp_.Write(L"fotos\\a.jpg", "bad");
    temp_.Write(L"fotos\\whole.jpg", plain->bytes);
    temp_.Write(L"fotos\\s\\whole.jpeg", plain->bytes);
    temp_.Write(L"fotos\\s\\b.png", "bad");
    const std::wstring fotos = temp_.Path() + L"fotos";
    const std::string quick = SavedListOf(fotos, true);
    for (const std::wstring& arguments : {L"/V " + Quoted(fotos), Quoted(fotos) + L" -v"}) {
        SCOPED_TRACE(std::string(arguments.begin(), arguments.end()));
        const ConsoleRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.output, quick);
        EXPECT_EQ(run.errors, "");
    }
    temp_.Write(L"clean\\whole.jpg", plain->bytes);
    EXPECT_EQ(Run(L"/V " + Quoted(temp_.Path() + L"clean")).exitCode, 0u);

    const OwnConsole console;
    KESTRUNE_SKIP_UNLESS(console.Made(), "no console of its own could be made");
    const ConsoleProcess process(L"/V " + Quoted(fotos), temp_.Path(), true);
    ASSERT_TRUE(process.Ended(60000));
    EXPECT_EQ(console.Shown(), fotos + L"\\a.jpg\n" + fotos + L"\\s\\b.png\n" +
                                   L"4 Dateien, 0,0 MB geprüft, 2 möglicherweise fehlerhaft\n\n");
}

// Hard links of one file are one file: the thorough check's workers, which
// open their files with sharing denied, never list one because another of
// them had it open. A file that another program holds is listed. The program
// has as many workers as this test has processors; with one there is nothing
// to show, so the test command runs this test with Wine on every processor.
TEST_F(ConsoleProgramTest, VListsNoHardLinkOfAFileButAFileAnotherProgramHolds) {
    KESTRUNE_SKIP_UNLESS(ThoroughWorkerCount() >= 2, "one processor: the thorough check runs on one worker");
    const std::string photo(reinterpret_cast<const char*>(kThoroughBaseline), sizeof kThoroughBaseline);
    const std::wstring original = temp_.Write(L"links\\0.jpg", photo);
    KESTRUNE_SKIP_UNLESS(MakeHardLinks(original, 200), "the file system makes no hard links here");
    const std::wstring held = temp_.Write(L"links\\held.png", Bytes({0x89, 0x50, 0x4E, 0x47}));
    const HeldFile holder(held);
    ASSERT_TRUE(holder.Held());
    const ConsoleRun run = Run(L"/V " + Quoted(temp_.Path() + L"links"));
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, std::string(held.begin(), held.end()) + "\r\n");
}

// Ctrl+C reaches every program of a console; the test's own handler keeps it alive.
TEST_F(ConsoleProgramTest, TheCountMakesRoomForTheListAndStaysOnOneLine) {
    const std::wstring many = temp_.MakeManyEmptyJpegs(L"many", 20000);
    const OwnConsole console;
    KESTRUNE_SKIP_UNLESS(console.Made(), "no console of its own could be made");
    const ConsoleProcess process(Quoted(many), temp_.Path(), true);
    ASSERT_TRUE(process.Ended(60000));
    // The rows the console still holds: the end of the list, then the count once.
    std::wstring shown = console.Shown();
    const std::wstring count = L"20000 Dateien geprüft, 20000 möglicherweise fehlerhaft\n\n";
    ASSERT_GE(shown.size(), count.size());
    EXPECT_EQ(shown.substr(shown.size() - count.size()), count);
    shown.resize(shown.size() - count.size());
    // Every row above it one name whole, no count in between.
    size_t rows = 0;
    for (size_t start = 0, end; (end = shown.find(L'\n', start)) != std::wstring::npos; start = end + 1, ++rows) {
        const std::wstring row = shown.substr(start, end - start);
        EXPECT_TRUE(row.starts_with(many + L"\\") && row.ends_with(L".jpg")) << "row " << rows;
    }
    EXPECT_GT(rows, 100u);
}

TEST_F(ConsoleProgramTest, CtrlCEndsALongRunAtOnce) {
    const std::wstring many = temp_.MakeManyEmptyJpegs(L"many", 20000);
    const OwnConsole console;
    KESTRUNE_SKIP_UNLESS(console.Made(), "no console to send Ctrl+C through could be made");
    // Ctrl+C reaches this test too, on a thread of its own and possibly late;
    // its handler keeps the test alive and stays for the rest of the process.
    static std::atomic<bool> reachedTest{false};
    const auto keepTest = [](DWORD) -> BOOL {
        reachedTest = true;
        return TRUE;
    };
    SetConsoleCtrlHandler(keepTest, TRUE);
    const ConsoleProcess process(Quoted(many), temp_.Path());
    Sleep(500);
    ASSERT_FALSE(process.Ended(0)) << "the run ended before it could be broken off";
    const bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    KESTRUNE_SKIP_UNLESS(sent, "the system sends no Ctrl+C");
    EXPECT_TRUE(process.Ended(2000)) << "still running two seconds after Ctrl+C";
    EXPECT_EQ(process.ExitCode(), static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
    EXPECT_EQ(process.Output(), "") << "nothing half-written";
    for (int waited = 0; !reachedTest && waited < 10000; waited += 10) Sleep(10);
    EXPECT_TRUE(reachedTest) << "the Ctrl+C never reached the console's other programs";
}

// A folder of suspects, each for another reason, one of them held open by
// another program for as long as this lives; and the reason of each.
class ReasonCases {
public:
    explicit ReasonCases(const TempFolder& temp) : folder_(temp.Path() + L"gruende") {
        const std::wstring cut = L"Das Bild ist abgeschnitten, oder an sein Ende wurden Daten angehängt";
        reasons_[temp.Write(L"gruende\\leer.jpg", "")] = L"Leere Datei (0 Bytes)";
        reasons_[temp.Write(L"gruende\\webp.jpg", "RIFF\x3C\0\0\0WEBPVP8 \x30\0\0\0"s)] =
            L"Ist eigentlich eine WebP-Datei (falsche Endung)";
        reasons_[temp.Write(L"gruende\\fehlerseite.jpeg", "<!DOCTYPE html>\n<html><head><title>404</title>")] =
            L"Ist eigentlich eine HTML-Seite, kein Bild";
        reasons_[temp.Write(L"gruende\\nullen.gif", std::string(512, '\0'))] =
            L"Beginnt mit Nullbytes statt mit dem Dateikopf (nie ganz geschrieben?)";
        reasons_[temp.Write(L"gruende\\s\\abgeschnitten.png", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s)] = cut;
        reasons_[temp.Write(L"gruende\\Grüße.gif", "GIF89a\x01\0\x01\0\0\0\0\x3B angehängt"s)] = cut;
        reasons_[temp.Write(L"gruende\\text.bmp", "kein Bild")] = L"Der Dateianfang passt nicht zum Format der Endung";
        const std::wstring held = temp.Write(L"gruende\\gesperrt.jpg", kGoodJpeg);
        reasons_[held] = L"Kann nicht geöffnet werden: " + SystemErrorText(ERROR_SHARING_VIOLATION);
        holder_ = std::make_unique<HeldFile>(held);
    }

    const std::wstring& Folder() const { return folder_; }
    bool Held() const { return holder_->Held(); }
    // The lines /G gives for these paths, in their order: path, tab, reason.
    std::vector<std::wstring> Lines(const std::vector<std::wstring>& paths) const {
        std::vector<std::wstring> lines;
        for (const std::wstring& path : paths) lines.push_back(path + L"\t" + reasons_.at(path));
        return lines;
    }
    const std::wstring& Reason(const std::wstring& path) const { return reasons_.at(path); }
    // One more empty file, its name one that no ANSI code page holds.
    void AddEmptyPhoto(const TempFolder& temp) {
        reasons_[temp.Write(L"gruende\\" + kNameNoCodePageHolds, "")] = L"Leere Datei (0 Bytes)";
    }

private:
    std::wstring folder_;
    std::map<std::wstring, std::wstring> reasons_;
    std::unique_ptr<HeldFile> holder_;
};

// The paths the window lists for a folder, in its order.
std::vector<std::wstring> ListedPaths(const std::wstring& folder) {
    bench::CollectingHost host(folder);
    RunCheck(host);
    return host.suspects;
}

TEST_F(ConsoleProgramTest, ReasonsFollowEachPathRedirectedInTheSavedListsEncoding) {
    ReasonCases cases(temp_);
    ASSERT_TRUE(cases.Held());
    const std::vector<std::wstring> paths = ListedPaths(cases.Folder());
    ASSERT_EQ(paths.size(), 8u);
    const std::string lines = EncodeSavedList(cases.Lines(paths), GetACP());
    const ConsoleRun run = Run(Quoted(cases.Folder()) + L" /G");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, lines);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.starts_with(kUtf8Mark), !FitsAnsiCodePage(cases.Lines(paths)))
        << "UTF-8 only where the system's ANSI code page (" << GetACP() << ") lacks a character";

    // With a list file the file stays a saved list, and the reasons still go to the output.
    const ConsoleRun saved = Run(L"-g /L:liste.txt " + Quoted(cases.Folder()));
    EXPECT_EQ(saved.exitCode, 1u);
    EXPECT_EQ(saved.output, lines);
    EXPECT_EQ(ReadAll(temp_.Path() + L"liste.txt"), EncodeSavedList(paths, GetACP()));

    // A name the code page lacks makes the whole output UTF-8, as it makes a
    // saved list; only where the code page is UTF-8 itself does every name fit.
    cases.AddEmptyPhoto(temp_);
    const std::vector<std::wstring> withPhoto = cases.Lines(ListedPaths(cases.Folder()));
    ASSERT_EQ(withPhoto.size(), 9u);
    const ConsoleRun utf8 = Run(L"/G " + Quoted(cases.Folder()));
    EXPECT_EQ(utf8.output, EncodeSavedList(withPhoto, GetACP()));
    EXPECT_EQ(utf8.output.starts_with(kUtf8Mark), GetACP() != CP_UTF8);
}

// What the thorough check finds in each format reaches the console with its
// own reason; a variant it does not follow is not listed.
TEST_F(ConsoleProgramTest, VWithGNamesWhatTheThoroughCheckFoundInEachFormat) {
    std::string cutExif = "\xFF\xD8\xFF\xE1\x4E\x20" "Exif\0\0"s;
    cutExif.resize(8192, 'e');
    const std::string twoColours = "\x10\x20\x30\x40\x50\x60"s;
    const std::wstring folder = temp_.Path() + L"formate";
    const std::pair<std::wstring, std::wstring> listed[] = {
        {temp_.Write(L"formate\\kopf.jpg", cutExif + std::string(300000, '\0')),
         L"Die Datei endet mitten im Dateikopf (abgeschnitten)"},
        {temp_.Write(L"formate\\\u00FCberlauf.gif", test::GifScreen(1, 1) + test::GifFrame(1, 1, 2, "\x04\x0A") + ";"),
         L"Die Bilddaten ergeben mehr Bildpunkte, als das Bild hat"},
        {temp_.Write(L"formate\\s\\schirm.gif", test::GifScreen(0, 1) + test::GifFrame(1, 1, 2, test::OnePixelLzw()) + ";"),
         L"Der Aufbau der Datei ist beschädigt: Bildfläche der Breite oder Höhe 0"},
        {temp_.Write(L"formate\\palette.png",
                     test::PngFile(test::PngHeaderChunk(2, 2, 8, 3) + test::PngChunk("PLTE", twoColours) +
                                   test::PngChunk("IDAT", test::Zlib("\x00\x00\x01\x00\x01\x05"s)) +
                                   test::PngChunk("IEND", ""))),
         L"Bildpunkte mit Farben außerhalb der Palette ab etwa 50\u00A0% des Bildes"},
        {temp_.Write(L"formate\\farben.bmp", test::BmpFile(2, 1, 1, 0, std::string(4, '\0'), 40, std::string(12, 'c'), 3)),
         L"Der Aufbau der Datei ist beschädigt: mehr Farben angegeben, als die Farbtiefe zulässt"},
    };
    temp_.Write(L"formate\\os2.bmp", test::BmpFile(2, 2, 24, 0, std::string(16, 'x'), 16));
    std::vector<std::wstring> lines;
    for (const auto& [path, reason] : listed) lines.push_back(path + L"\t" + reason);
    const ConsoleRun run = Run(L"/V /G " + Quoted(folder));
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, EncodeSavedList(lines, GetACP()));
    EXPECT_EQ(run.errors, "");
}

// A file the disk cannot read is named so, with the system's reason, not taken for a cut-off image.
TEST_F(ConsoleProgramTest, AFileWhoseReadFailsIsListedAsUnreadable) {
    const std::string photo = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}) + std::string(64 * 1024, 'x') + Bytes({0xFF, 0xD9});
    const int64_t size = static_cast<int64_t>(photo.size());
    const FailingRange end{L"sektor.jpg", size - 4096, size};
    const FailingVolume volume(temp_, L"disk", {{end.name, photo}}, {end});
    KESTRUNE_SKIP_UNLESS_FAILING_MOUNTED(volume);
    const unsigned long failure = volume.ReadFailure(end);
    ASSERT_NE(failure, 0u) << "a read in the failing range did not fail";
    const std::wstring& root = volume.Path();
    const ConsoleRun run = Run(L"/G " + Quoted(root.substr(0, root.size() - 1)));
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.output, EncodeSavedList({root + end.name + L"\tKann nicht gelesen werden: " +
                                           SystemErrorText(failure)},
                                          GetACP()));
}

TEST_F(ConsoleProgramTest, AConsoleShowsEachPathWithItsReason) {
    ReasonCases cases(temp_);
    ASSERT_TRUE(cases.Held());
    cases.AddEmptyPhoto(temp_);
    const std::vector<std::wstring> paths = ListedPaths(cases.Folder());
    const OwnConsole console;
    KESTRUNE_SKIP_UNLESS(console.Made(), "no console of its own could be made for the program");
    const ConsoleProcess process(L"/G " + Quoted(cases.Folder()), temp_.Path(), true);
    ASSERT_TRUE(process.Ended(60000));
    EXPECT_EQ(process.ExitCode(), 1u);
    // One row each, as Unicode: the path, the tab the console shows as blanks, the reason.
    const std::wstring shown = console.Shown();
    size_t start = 0;
    for (const std::wstring& path : paths) {
        const size_t end = shown.find(L'\n', start);
        ASSERT_NE(end, std::wstring::npos);
        const std::wstring row = shown.substr(start, end - start);
        start = end + 1;
        const std::wstring& reason = cases.Reason(path);
        SCOPED_TRACE(row);
        ASSERT_TRUE(row.starts_with(path) && row.ends_with(reason));
        const std::wstring between = row.substr(path.size(), row.size() - path.size() - reason.size());
        EXPECT_FALSE(between.empty());
        EXPECT_EQ(between.find_first_not_of(L" \t"), std::wstring::npos);
    }
    EXPECT_EQ(shown.substr(start), L"9 Dateien geprüft, 9 möglicherweise fehlerhaft\n\n");
}

template <size_t N>
std::string Encoded(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N);
}

// The photos of a catalogued archive: one of each way cameras and tools write them.
std::vector<std::string> ArchivePhotos() {
    return {Encoded(kThoroughBaseline),   Encoded(kThoroughProgressive), Encoded(kThoroughRestart),
            Encoded(kThoroughOptimized),  Encoded(kThoroughSampled420),  Encoded(kThoroughSampled444),
            Encoded(kThoroughSequentialScans), Encoded(kThoroughProgressiveRestart)};
}

// The photo with one bit of its scan data flipped where the picture still
// decodes, only to another one: no check of the format can see it.
std::string WithUnseenBitFlip(const std::string& photo) {
    for (size_t at = photo.find("\xFF\xDA") + 600; at + 2 < photo.size(); at += 13) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string flipped = photo;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
            // Neither a marker made nor one broken.
            if (flipped[at] == '\xFF' || photo[at] == '\xFF' || photo[at - 1] == '\xFF') continue;
            CountingBytes file(flipped);
            if (CheckImageThoroughly(file, FileFormat::Jpeg, KeptWorkspace()).Passes()) return flipped;
        }
    }
    throw std::runtime_error("no bit flip the check cannot see");
}

// A line as the program writes it to a file, in the code page.
std::string Narrow(const std::wstring& line) { return EncodeSavedList({line}, GetACP()); }
std::string NarrowText(const std::wstring& text) { return Narrow(text).substr(0, Narrow(text).size() - 2); }

// A folder catalogued with /P; then bits flipped in the scan data of some of
// its photos, their times given back; the metadata of others rewritten as a
// tagging tool that keeps the time does; one edited. A later /V lists
// exactly the flipped photos, with their reason and the day they were last
// seen whole, and says on standard error what the catalog saw.
TEST_F(ConsoleProgramTest, PCataloguesAndALaterVListsExactlyThePhotosWhoseBitsFlipped) {
    const std::vector<std::string> photos = ArchivePhotos();
    for (size_t i = 0; i < photos.size(); ++i) temp_.Write(L"Archiv\\Jahr\\" + std::to_wstring(i) + L".jpg", photos[i]);
    const std::wstring archive = temp_.Path() + L"Archiv";
    const ConsoleRun made = Run(L"/P " + Quoted(archive));
    EXPECT_EQ(made.exitCode, 0u);
    EXPECT_EQ(made.output, "");
    EXPECT_EQ(made.errors, Narrow(L"0 Dateien mit den Prüfsummen verglichen, 8 neu aufgenommen, 0 verändert"));
    EXPECT_TRUE(FileExists(archive + L"\\Kestrune-Prüfsummen.db"));

    for (int i : {0, 1, 2}) temp_.RewriteKeepingTime(L"Archiv\\Jahr\\" + std::to_wstring(i) + L".jpg", WithUnseenBitFlip(photos[i]));
    const std::string exif = "\xFF\xE1\x00\x10" "Exif\0\0MM\0\x2A\0\0\0\x08"s;
    for (int i : {3, 4}) temp_.RewriteKeepingTime(L"Archiv\\Jahr\\" + std::to_wstring(i) + L".jpg", photos[i].substr(0, 2) + exif + photos[i].substr(2));
    temp_.Write(L"Archiv\\Jahr\\5.jpg", photos[0]);

    std::vector<std::wstring> flipped;
    for (int i : {0, 1, 2})
        flipped.push_back(archive + L"\\Jahr\\" + std::to_wstring(i) +
                          L".jpg\tBilddaten verändert, ohne dass die Datei gespeichert wurde (zuletzt unversehrt am " +
                          Today() + L")");
    // The retagged and the edited photos are recorded anew, and counted apart the first time.
    for (const wchar_t* saw : {L"7 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 1 nach Bearbeitung "
                               L"erneuert, 2 nur in den Metadaten verändert, 3 verändert",
                               L"8 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 3 verändert"}) {
        const ConsoleRun checked = Run(L"/V /G " + Quoted(archive));
        EXPECT_EQ(checked.exitCode, 1u);
        EXPECT_EQ(checked.output, EncodeSavedList(flipped, GetACP()));
        EXPECT_EQ(checked.errors, Narrow(saw));
    }
}

// A catalogued archive loses one photo and another moves into a new folder
// under a new name; its backup copy, made with the times kept, lacks a third.
// The lost and the lacking photos are named missing wherever a run walks
// their place, the moved one keeps its record (a later flip in it is
// listed), and /F forgets a missing one after naming it once more.
TEST_F(ConsoleProgramTest, AThoroughRunNamesWhatIsMissingAndFollowsWhatMoved) {
    const std::vector<std::string> photos = ArchivePhotos();
    for (size_t i = 0; i < photos.size(); ++i) temp_.Write(L"Archiv\\Jahr\\" + std::to_wstring(i) + L".jpg", photos[i]);
    const std::wstring archive = temp_.Path() + L"Archiv";
    ASSERT_EQ(Run(L"/P " + Quoted(archive)).exitCode, 0u);
    temp_.MakeFolder(L"Sicherung\\Jahr");
    const std::wstring backup = temp_.Path() + L"Sicherung";
    for (const std::wstring name : {L"Kestrune-Prüfsummen.db", L"Jahr\\0.jpg", L"Jahr\\1.jpg", L"Jahr\\3.jpg",
                                    L"Jahr\\4.jpg", L"Jahr\\5.jpg", L"Jahr\\6.jpg", L"Jahr\\7.jpg"})
        ASSERT_TRUE(CopyFileW((archive + L"\\" + name).c_str(), (temp_.Path() + L"Sicherung\\" + name).c_str(), TRUE));
    ASSERT_TRUE(DeleteFileW((archive + L"\\Jahr\\0.jpg").c_str()));
    temp_.MakeFolder(L"Archiv\\Jahr\\Neu");
    ASSERT_TRUE(MoveFileW((archive + L"\\Jahr\\1.jpg").c_str(), (archive + L"\\Jahr\\Neu\\Strand.jpg").c_str()));

    const std::wstring lost = archive + L"\\Jahr\\0.jpg\tDatei fehlt (zuletzt unversehrt am " + Today() + L")";
    const ConsoleRun moved = Run(L"/V /G " + Quoted(archive));
    EXPECT_EQ(moved.exitCode, 1u);
    EXPECT_EQ(moved.output, Narrow(lost));
    EXPECT_EQ(moved.errors, Narrow(L"6 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 0 verändert, 1 "
                                   L"umbenannt oder verschoben, 1 fehlt"));
    const ConsoleRun again = Run(L"/V /G " + Quoted(archive));
    EXPECT_EQ(again.output, Narrow(lost));
    EXPECT_EQ(again.errors, Narrow(L"7 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 0 verändert, 1 fehlt"));
    // Where the run did not walk, nothing is missing.
    for (const std::wstring& notThere : {L"/V /O " + Quoted(archive), L"/V " + Quoted(archive + L"\\Jahr\\Neu")})
        EXPECT_EQ(Run(notThere).exitCode, 0u) << Narrow(notThere);

    const ConsoleRun lacking = Run(L"/V /G " + Quoted(backup));
    EXPECT_EQ(lacking.exitCode, 1u);
    EXPECT_EQ(lacking.output, Narrow(temp_.Path() + L"Sicherung\\Jahr\\2.jpg\tDatei fehlt (zuletzt unversehrt am " +
                                     Today() + L")"));

    const ConsoleRun forgetting = Run(L"/F /G " + Quoted(archive));
    EXPECT_EQ(forgetting.exitCode, 1u);
    EXPECT_EQ(forgetting.output, Narrow(archive + L"\\Jahr\\0.jpg\tDatei fehlt, ihre Prüfsummen sind vergessen "
                                                  L"(zuletzt unversehrt am " + Today() + L")"));
    const ConsoleRun forgotten = Run(L"/V /G " + Quoted(archive));
    EXPECT_EQ(forgotten.exitCode, 0u);
    EXPECT_EQ(forgotten.output, "");

    temp_.RewriteKeepingTime(L"Archiv\\Jahr\\Neu\\Strand.jpg", WithUnseenBitFlip(photos[1]));
    EXPECT_EQ(Run(L"/V /G " + Quoted(archive)).output,
              Narrow(archive + L"\\Jahr\\Neu\\Strand.jpg\tBilddaten verändert, ohne dass die Datei gespeichert wurde "
                               L"(zuletzt unversehrt am " + Today() + L")"));
}

// A folder typed relative to the current one, inside a catalogued folder:
// /P uses the catalog above and makes none in the folder, and the photo
// whose bit flipped since is listed by its full path, however it is typed.
TEST_F(ConsoleProgramTest, AFolderTypedRelativeInsideACataloguedOneUsesThatCatalog) {
    const std::vector<std::string> photos = ArchivePhotos();
    temp_.Write(L"Fotos\\2019\\0.jpg", photos[0]);
    temp_.Write(L"Fotos\\2019\\1.jpg", photos[1]);
    const std::wstring fotos = temp_.Path() + L"Fotos";
    ASSERT_EQ(Run(L"/P " + Quoted(fotos)).exitCode, 0u);
    const std::wstring flipped = temp_.RewriteKeepingTime(L"Fotos\\2019\\1.jpg", WithUnseenBitFlip(photos[1]));
    for (const wchar_t* arguments : {L"2019 /P /G", L"2019\\. /V /G", L"/G /P .//2019/"}) {
        SCOPED_TRACE(Narrow(arguments));
        const ConsoleRun run = RunConsole(arguments, fotos);
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.output, Narrow(flipped + L"\tBilddaten verändert, ohne dass die Datei gespeichert wurde (zuletzt "
                                               L"unversehrt am " + Today() + L")"));
        EXPECT_EQ(run.errors, Narrow(L"2 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 1 verändert"));
    }
    EXPECT_FALSE(FileExists(fotos + L"\\2019\\Kestrune-Prüfsummen.db"));
}

// In a folder that tells names apart by case (a share from a Unix server,
// a folder with case sensitivity on, the program under Wine), two photos
// whose names differ only in case keep a record each, and neither is
// listed as changed.
TEST_F(ConsoleProgramTest, TwoPhotosWhoseNamesDifferInCaseKeepARecordEach) {
    const std::vector<std::string> photos = ArchivePhotos();
    temp_.Write(L"Archiv\\foto.jpg", photos[0]);
    const std::string other = UnixPath(temp_.Write(L"Archiv\\anders.bin", photos[1]));
    KESTRUNE_SKIP_UNLESS(!other.empty(), "no folder here tells names apart by case");
    ASSERT_EQ(RunUnixShell("mv '" + other + "' '" + other.substr(0, other.rfind('/')) + "/FOTO.jpg'",
                           temp_.Path() + L"status"),
              0);
    const std::wstring archive = temp_.Path() + L"Archiv";
    const ConsoleRun made = Run(L"/P /G " + Quoted(archive));
    EXPECT_EQ(made.exitCode, 0u) << made.output;
    EXPECT_EQ(made.errors, Narrow(L"0 Dateien mit den Prüfsummen verglichen, 2 neu aufgenommen, 0 verändert"));
    const ConsoleRun checked = Run(L"/V /G " + Quoted(archive));
    EXPECT_EQ(checked.exitCode, 0u) << checked.output;
    EXPECT_EQ(checked.errors, Narrow(L"2 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 0 verändert"));
}

// The lines of a redirected standard error, without their line ends.
std::vector<std::string> ErrorLines(const std::string& errors) {
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = errors.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(errors.substr(start, end - start));
    return lines;
}

// A catalogued archive and its backup copy, made with the times kept and
// the catalog along. In the archive two photos lose a bit each and one is
// deleted; the backup's copy of one of the flipped photos is retagged, the
// same picture with other metadata; a fourth photo is damaged in both. /W
// heals the first three, the retagged one with its note, keeps the damaged
// files beside their photos, and refuses the fourth with its reason; the run
// after lists only that one. Then the backup, which lost a photo and a bit of
// another, is healed from the archive against its own catalog.
TEST_F(ConsoleProgramTest, WHealsWhatTheCatalogKnowsFromACheckedBackupCopyInBothDirections) {
    const std::vector<std::string> photos = ArchivePhotos();
    for (size_t i = 0; i < photos.size(); ++i) temp_.Write(L"Archiv\\Jahr\\" + std::to_wstring(i) + L".jpg", photos[i]);
    const std::wstring archive = temp_.Path() + L"Archiv";
    const std::wstring backup = temp_.Path() + L"Sicherung";
    ASSERT_EQ(Run(L"/P " + Quoted(archive)).exitCode, 0u);
    temp_.MakeFolder(L"Sicherung\\Jahr");
    std::vector<std::wstring> names{L"Kestrune-Prüfsummen.db"};
    for (size_t i = 0; i < photos.size(); ++i) names.push_back(L"Jahr\\" + std::to_wstring(i) + L".jpg");
    for (const std::wstring& name : names)
        ASSERT_TRUE(CopyFileW((archive + L"\\" + name).c_str(), (backup + L"\\" + name).c_str(), TRUE));

    const std::string flipped0 = WithUnseenBitFlip(photos[0]);
    const std::string flipped1 = WithUnseenBitFlip(photos[1]);
    // Damaged in both: a photo that no other photo of the archive equals, so no copy of it is anywhere.
    ASSERT_EQ(std::count(photos.begin(), photos.end(), photos[7]), 1);
    const std::string flipped7 = WithUnseenBitFlip(photos[7]);
    const std::string exif = "\xFF\xE1\x00\x10" "Exif\0\0MM\0\x2A\0\0\0\x08"s;
    const std::string retagged1 = photos[1].substr(0, 2) + exif + photos[1].substr(2);
    temp_.RewriteKeepingTime(L"Archiv\\Jahr\\0.jpg", flipped0);
    temp_.RewriteKeepingTime(L"Archiv\\Jahr\\1.jpg", flipped1);
    ASSERT_TRUE(DeleteFileW((archive + L"\\Jahr\\2.jpg").c_str()));
    temp_.RewriteKeepingTime(L"Sicherung\\Jahr\\1.jpg", retagged1);
    temp_.RewriteKeepingTime(L"Archiv\\Jahr\\7.jpg", flipped7);
    const std::string cut7 = photos[7].substr(0, photos[7].size() / 2);
    temp_.RewriteKeepingTime(L"Sicherung\\Jahr\\7.jpg", cut7);
    const std::string flipped5 = WithUnseenBitFlip(photos[5]);
    temp_.RewriteKeepingTime(L"Sicherung\\Jahr\\5.jpg", flipped5);
    ASSERT_TRUE(DeleteFileW((backup + L"\\Jahr\\6.jpg").c_str()));

    const std::wstring a = archive + L"\\Jahr\\";
    const std::wstring b = backup + L"\\Jahr\\";
    const std::wstring whole = L" wiederhergestellt (unversehrt wie am " + Today() + L")";
    const std::wstring kept = L"; die beschädigte Datei liegt daneben als ";
    const std::wstring changed = L"Bilddaten verändert, ohne dass die Datei gespeichert wurde (zuletzt unversehrt am " + Today() + L")";
    const ConsoleRun healed = Run(L"/W:" + Quoted(backup) + L" /G " + Quoted(archive));
    EXPECT_EQ(healed.exitCode, 1u);
    EXPECT_EQ(healed.output, Narrow(a + L"7.jpg\t" + changed + L"; nicht wiederhergestellt: die Kopie „" + b +
                                    L"7.jpg“ ist ebenfalls verändert oder beschädigt"));
    std::vector<std::string> lines = ErrorLines(healed.errors);
    ASSERT_EQ(lines.size(), 5u) << healed.errors;
    EXPECT_TRUE(lines[0].ends_with(NarrowText(L"3 verändert, 1 fehlt"))) << "what the catalog saw comes first";
    lines.erase(lines.begin());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         NarrowText(a + L"0.jpg\taus " + b + L"0.jpg" + whole + kept + L"„0.jpg.beschädigt“"),
                         NarrowText(a + L"1.jpg\taus " + b + L"1.jpg wiederhergestellt (Bild unversehrt wie am " +
                                    Today() + L", Metadaten aus der Sicherung)" + kept + L"„1.jpg.beschädigt“"),
                         NarrowText(a + L"2.jpg\taus " + b + L"2.jpg" + whole),
                         NarrowText(L"3 Dateien aus der Sicherung wiederhergestellt, 1 nicht"),
                     }));
    EXPECT_EQ(ReadAll(a + L"0.jpg"), photos[0]);
    EXPECT_EQ(ReadAll(a + L"0.jpg.beschädigt"), flipped0);
    EXPECT_EQ(ReadAll(a + L"1.jpg"), retagged1);
    EXPECT_EQ(ReadAll(a + L"1.jpg.beschädigt"), flipped1);
    EXPECT_EQ(ReadAll(a + L"2.jpg"), photos[2]);
    EXPECT_EQ(ReadAll(a + L"7.jpg"), flipped7) << "a refused photo stays as it was";

    const ConsoleRun after = Run(L"/V /G " + Quoted(archive));
    EXPECT_EQ(after.exitCode, 1u);
    EXPECT_EQ(after.output, Narrow(a + L"7.jpg\t" + changed));
    EXPECT_EQ(after.errors, Narrow(L"8 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 1 verändert"))
        << "the restored photos, the retagged one included, are whole as their records say";

    const ConsoleRun back = Run(L"/G /W:" + Quoted(archive) + L" " + Quoted(backup));
    EXPECT_EQ(back.exitCode, 1u);
    EXPECT_EQ(back.output, Narrow(b + L"7.jpg\tDas Bild ist abgeschnitten: sein Ende fehlt in der Datei (zuletzt "
                                      L"unversehrt am " + Today() + L"); nicht wiederhergestellt: die Kopie „" + a +
                                  L"7.jpg“ ist ebenfalls verändert oder beschädigt"));
    lines = ErrorLines(back.errors);
    ASSERT_EQ(lines.size(), 4u) << back.errors;
    lines.erase(lines.begin());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         NarrowText(b + L"5.jpg\taus " + a + L"5.jpg" + whole + kept + L"„5.jpg.beschädigt“"),
                         NarrowText(b + L"6.jpg\taus " + a + L"6.jpg" + whole),
                         NarrowText(L"2 Dateien aus der Sicherung wiederhergestellt, 1 nicht"),
                     }));
    EXPECT_EQ(ReadAll(b + L"5.jpg"), photos[5]);
    EXPECT_EQ(ReadAll(b + L"6.jpg"), photos[6]);
    const ConsoleRun backAfter = Run(L"/V /G " + Quoted(backup));
    EXPECT_EQ(backAfter.exitCode, 1u);
    EXPECT_EQ(backAfter.output.find(NarrowText(b + L"7.jpg\t")), 0u) << backAfter.output;
    EXPECT_EQ(ErrorLines(backAfter.output).size(), 1u) << backAfter.output;
}

// A photo whose copy has moved within the backup is found there by its size
// and checksum, through the backup's catalog where it carries one and by a
// walk where it does not; a copy found so is restored only whole.
TEST_F(ConsoleProgramTest, WFindsACopyElsewhereInTheBackupByItsChecksum) {
    const std::vector<std::string> photos = ArchivePhotos();
    for (int i : {0, 1}) temp_.Write(L"Archiv\\Jahr\\" + std::to_wstring(i) + L".jpg", photos[i]);
    const std::wstring archive = temp_.Path() + L"Archiv";
    ASSERT_EQ(Run(L"/P " + Quoted(archive)).exitCode, 0u);
    for (const bool withCatalog : {true, false}) {
        SCOPED_TRACE(withCatalog ? "through the backup's catalog" : "by a walk");
        const std::wstring backup = temp_.Path() + (withCatalog ? L"MitKatalog" : L"OhneKatalog");
        temp_.Write((withCatalog ? L"MitKatalog" : L"OhneKatalog") + std::wstring(L"\\Anderswo\\Strand.jpg"), photos[0]);
        if (withCatalog) {
            ASSERT_EQ(Run(L"/P " + Quoted(backup)).exitCode, 0u);
        }
        // Another file of the same size is no copy.
        std::string sameSize = photos[0];
        sameSize[sameSize.size() / 2] ^= 0x55;
        temp_.Write((withCatalog ? L"MitKatalog" : L"OhneKatalog") + std::wstring(L"\\Anderswo\\Anders.jpg"), sameSize);
        temp_.RewriteKeepingTime(L"Archiv\\Jahr\\0.jpg", WithUnseenBitFlip(photos[0]));
        const ConsoleRun run = Run(L"/W:" + Quoted(backup) + L" " + Quoted(archive));
        EXPECT_EQ(run.exitCode, 0u) << run.errors;
        EXPECT_EQ(run.output, "");
        EXPECT_NE(run.errors.find(NarrowText(L"\taus " + backup + L"\\Anderswo\\Strand.jpg wiederhergestellt")),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(ReadAll(archive + L"\\Jahr\\0.jpg"), photos[0]);
        RemoveFile(archive + L"\\Jahr\\0.jpg.beschädigt");
    }
}

// A backup folder that is the checked folder, lies inside it or holds it is
// refused before anything is checked, as is one that is not there; nothing changes.
TEST_F(ConsoleProgramTest, WRefusesABackupFolderThatIsTheCheckedFolderLiesInItOrHoldsIt) {
    const std::vector<std::string> photos = ArchivePhotos();
    temp_.Write(L"Archiv\\Jahr\\0.jpg", photos[0]);
    temp_.Write(L"Archiv\\Kopie\\Jahr\\0.jpg", photos[0]);
    const std::wstring archive = temp_.Path() + L"Archiv";
    ASSERT_EQ(Run(L"/P " + Quoted(archive + L"\\Jahr")).exitCode, 0u);
    const std::string flipped = WithUnseenBitFlip(photos[0]);
    temp_.RewriteKeepingTime(L"Archiv\\Jahr\\0.jpg", flipped);
    const std::wstring year = archive + L"\\Jahr";
    const struct {
        std::wstring backup;
        std::wstring message;
    } cases[] = {
        {year, L"Der Sicherungsordner „" + year + L"“ ist der geprüfte Ordner selbst"},
        {year + L"\\.", L"Der Sicherungsordner „" + year + L"“ ist der geprüfte Ordner selbst"},
        {archive, L"Der Sicherungsordner „" + archive + L"“ enthält den geprüften Ordner"},
        {temp_.MakeFolder(L"Archiv\\Jahr\\Sicherung"),
         L"Der Sicherungsordner „" + year + L"\\Sicherung“ liegt im geprüften Ordner"},
        {temp_.Path() + L"fehlt", L"Sicherungsordner \"" + temp_.Path() + L"fehlt\" nicht gefunden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.backup));
        const ConsoleRun run = Run(L"/W:" + Quoted(c.backup) + L" " + Quoted(year));
        EXPECT_EQ(run.exitCode, 2u);
        EXPECT_EQ(run.output, "");
        const std::wstring nothing =
            c.message.ends_with(L"nicht gefunden") ? L"." : L"; aus ihm wird nichts wiederhergestellt.";
        EXPECT_EQ(run.errors, Narrow(c.message + nothing)) << run.errors;
    }
    EXPECT_EQ(ReadAll(year + L"\\0.jpg"), flipped);
    EXPECT_EQ(FolderContent(year), (Entries{L"0.jpg", L"Kestrune-Prüfsummen.db", L"Sicherung"}));
}

// Killed at random instants while it heals, a run leaves at each photo's
// name either its damaged content or its whole one, never neither and never a
// part, and keeps every damaged file, at the photo's name or beside it; what
// it leaves behind is never an image. The next run heals what is left.
TEST_F(ConsoleProgramTest, AHealKilledAtAnyInstantLeavesEachPhotoDamagedOrWholeAndKeepsEveryDamagedFile) {
    // Large pictures, each its own, so that a kill may come while one is copied.
    std::mt19937 noise(11);
    std::vector<std::string> whole;
    std::vector<std::string> damaged;
    const std::wstring archive = temp_.Path() + L"Archiv\\";
    const std::wstring backup = temp_.Path() + L"Sicherung\\";
    const auto name = [](size_t i) { return std::to_wstring(i) + L".png"; };
    for (size_t i = 0; i < 6; ++i) {
        std::string rows;
        for (int row = 0; row < 1500; ++row) {
            rows += '\0';
            for (int x = 0; x < 1500; ++x) rows += static_cast<char>(noise());
        }
        whole.push_back(PngFile(PngHeaderChunk(1500, 1500, 8, 0) + PngChunk("IDAT", Zlib(rows)) + PngChunk("IEND", "")));
        damaged.push_back(whole.back());
        damaged.back()[damaged.back().size() / 2] ^= 0x10;
        temp_.Write(L"Archiv\\" + name(i), whole.back());
    }
    const std::wstring arguments = L"/W:" + Quoted(backup.substr(0, backup.size() - 1)) + L" " +
                                   Quoted(archive.substr(0, archive.size() - 1));
    ASSERT_EQ(Run(L"/P " + Quoted(archive.substr(0, archive.size() - 1))).exitCode, 0u);
    temp_.MakeFolder(L"Sicherung");
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_TRUE(CopyFileW((archive + name(i)).c_str(), (backup + name(i)).c_str(), TRUE));
    // Every photo damaged anew, with its recorded time, and nothing else beside it.
    const auto damage = [&] {
        for (const std::wstring& left : FolderContent(archive))
            if (!left.starts_with(L"Kestrune-")) {
                ASSERT_TRUE(DeleteFileW((archive + left).c_str()));
            }
        for (size_t i = 0; i < whole.size(); ++i) {
            temp_.Write(L"Archiv\\" + name(i), damaged[i]);
            WIN32_FILE_ATTRIBUTE_DATA recorded{};
            ASSERT_TRUE(GetFileAttributesExW((backup + name(i)).c_str(), GetFileExInfoStandard, &recorded));
            const FileHandle file(CreateFileW((archive + name(i)).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &recorded.ftLastWriteTime));
        }
    };
    const auto timed = [&](const std::wstring& run) {
        const ULONGLONG began = GetTickCount64();
        EXPECT_EQ(Run(run).exitCode, run.starts_with(L"/W") ? 0u : 1u);
        return static_cast<double>(GetTickCount64() - began);
    };
    // How long the heal takes after the check, so that the kills fall within it.
    damage();
    const double checked = timed(L"/V " + Quoted(archive.substr(0, archive.size() - 1)));
    const double healing = timed(arguments) - checked;
    ASSERT_GT(healing, 0.0);
    const auto restoring = [&] {
        const std::vector<std::wstring> files = FolderContent(archive);
        return std::any_of(files.begin(), files.end(), [](const std::wstring& file) { return file.starts_with(L"~Kestrune-"); });
    };
    std::random_device seed;
    const unsigned used = seed();
    std::mt19937 random(used);
    SCOPED_TRACE("seed " + std::to_string(used));
    int killed = 0;
    int midway = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        damage();
        {
            const ConsoleProcess run(arguments, temp_.Path());
            // From the first restored file on, however long the check before it took.
            while (!run.Ended(0) && !restoring()) Sleep(1);
            // Within the first part of the heal's usual time, which a loaded machine may shorten or lengthen.
            Sleep(static_cast<DWORD>(std::uniform_real_distribution<double>(0, 0.6 * healing)(random)));
            if (!run.Ended(0)) ++killed;
        }  // killed here, unless it ended
        std::vector<std::wstring> left = FolderContent(archive);
        size_t restored = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            const std::string now = ReadAll(archive + name(i));
            EXPECT_TRUE(now == whole[i] || now == damaged[i]) << "photo " << i << " holds neither";
            restored += now == whole[i];
            const bool keptSomewhere = std::any_of(left.begin(), left.end(), [&](const std::wstring& file) {
                return file.starts_with(name(i)) && ReadAll(archive + file) == damaged[i];
            });
            EXPECT_TRUE(keptSomewhere) << "the damaged photo " << i << " is lost";
        }
        midway += restored > 0 && restored < whole.size();
        for (const std::wstring& file : left) {
            const bool photo = file.size() == 5 && file.ends_with(L".png");
            const bool known = photo || file.starts_with(L"Kestrune-Prüfsummen.db") || file.ends_with(L".beschädigt") ||
                               (file.starts_with(L"~Kestrune-") && file.ends_with(L".tmp"));
            EXPECT_TRUE(known) << "left behind: " << Narrow(file);
        }
    }
    EXPECT_GE(killed, 5) << "the runs ended before their kills";
    std::cout << killed << " runs killed, " << midway << " of them between two photos healed\n";
    const ConsoleRun last = Run(arguments);
    EXPECT_EQ(last.exitCode, 0u) << last.errors;
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(ReadAll(archive + name(i)), whole[i]) << i;
    EXPECT_EQ(Run(L"/V " + Quoted(archive.substr(0, archive.size() - 1))).exitCode, 0u);
}

// A catalog that is damaged is said so, left as it is, and the run checks
// without it; where a catalog cannot be made, the run says so and goes on.
TEST_F(ConsoleProgramTest, ACatalogThatCannotBeUsedIsSaidAndTheRunGoesOnWithoutIt) {
    const std::string garbage(3000, 'k');
    const std::wstring catalog = temp_.Write(L"Archiv\\Kestrune-Prüfsummen.db", garbage);
    temp_.Write(L"Archiv\\whole.jpg", Encoded(kThoroughBaseline));
    temp_.Write(L"Archiv\\broken.jpg", "bad");
    const std::wstring archive = temp_.Path() + L"Archiv";
    for (const wchar_t* option : {L"/V ", L"/P "}) {
        const ConsoleRun run = Run(option + Quoted(archive));
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.output, Narrow(archive + L"\\broken.jpg"));
        EXPECT_EQ(run.errors, Narrow(L"Der Prüfsummenkatalog \u201E" + catalog +
                                     L"\u201C ist beschädigt und bleibt, wie er ist. Die Prüfung läuft ohne ihn."));
        EXPECT_EQ(ReadAll(catalog), garbage);
    }

    SmallVolume volume(temp_, L"volume", 1024);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    temp_.Write(L"volume\\whole.jpg", Encoded(kThoroughBaseline));
    ASSERT_TRUE(volume.MakeReadOnly());
    const ConsoleRun readOnly = Run(L"/P " + Quoted(volume.Path()));
    EXPECT_EQ(readOnly.exitCode, 0u);
    EXPECT_EQ(readOnly.output, "");
    // Write-protected, in those words: Windows says the volume is, Wine that the folder is.
    const auto notMade = [&](const wchar_t* what) {
        return Narrow(L"Der Prüfsummenkatalog \u201E" + volume.Path() + L"Kestrune-Prüfsummen.db\u201C kann nicht " +
                      L"angelegt werden: Der " + what + L" ist schreibgeschützt. Die Prüfung läuft ohne ihn.");
    };
    EXPECT_TRUE(readOnly.errors == notMade(L"Datenträger") || readOnly.errors == notMade(L"Ordner")) << readOnly.errors;
}

// A folder reached through a share keeps its catalog as one on a drive: the
// catalog is made there, found again and compared with, and one that another
// run holds is in use, all through the share's form of the path.
TEST_F(ConsoleProgramTest, OnAShareTheCatalogIsKeptComparedWithAndHeld) {
    const std::vector<std::string> photos = ArchivePhotos();
    temp_.Write(L"Archiv\\Jahr\\0.jpg", photos[0]);
    temp_.Write(L"Archiv\\Jahr\\1.jpg", photos[1]);
    const std::wstring share = OnLocalShare(temp_, temp_.Path() + L"Archiv\\");
    KESTRUNE_SKIP_UNLESS(!share.empty(), "no share of this computer's drive can be reached");
    const std::wstring archive = share.substr(0, share.size() - 1);
    const ConsoleRun made = Run(L"/P " + Quoted(archive));
    EXPECT_EQ(made.exitCode, 0u);
    EXPECT_EQ(made.errors, Narrow(L"0 Dateien mit den Prüfsummen verglichen, 2 neu aufgenommen, 0 verändert"));
    EXPECT_TRUE(FileExists(temp_.Path() + L"Archiv\\Kestrune-Prüfsummen.db"));

    temp_.RewriteKeepingTime(L"Archiv\\Jahr\\0.jpg", WithUnseenBitFlip(photos[0]));
    const ConsoleRun checked = Run(L"/V /G " + Quoted(share + L"Jahr"));
    EXPECT_EQ(checked.exitCode, 1u);
    EXPECT_EQ(checked.output,
              EncodeSavedList({share + L"Jahr\\0.jpg\tBilddaten verändert, ohne dass die Datei gespeichert wurde "
                                       L"(zuletzt unversehrt am " + Today() + L")"},
                              GetACP()));
    EXPECT_EQ(checked.errors, Narrow(L"2 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 1 verändert"));

    const std::wstring catalog = share + L"Kestrune-Prüfsummen.db";
    const std::unique_ptr<CatalogStore> held = OpenSqliteCatalog(catalog, false);
    const ConsoleRun inUse = Run(L"/V /G " + Quoted(archive));
    EXPECT_EQ(inUse.exitCode, 0u) << "without the catalog the flipped bit goes unseen";
    EXPECT_EQ(inUse.errors, Narrow(L"Der Prüfsummenkatalog \u201E" + catalog +
                                   L"\u201C wird gerade von einer anderen Prüfung benutzt. Die Prüfung läuft ohne ihn."));
}

// Whether every record of the catalog is true of its file: its size and the
// checksum of all its bytes. Counts the records.
::testing::AssertionResult EveryRecordTrue(const std::wstring& folder, size_t& records) {
    SqliteDatabase db(folder + L"Kestrune-Prüfsummen.db", false);
    if (const std::string integrity = db.Text("PRAGMA integrity_check"); integrity != "ok")
        return ::testing::AssertionFailure() << "integrity check: " << integrity;
    records = 0;
    // Killed before its first records, a new catalog is still an empty file.
    if (db.Number("SELECT count(*) FROM sqlite_schema") == 0) return ::testing::AssertionSuccess();
    SqliteStatement rows(db, "SELECT path, size, content FROM files");
    while (rows.Step()) {
        ++records;
        const std::string path = rows.Text(0);
        std::wstring widePath(path.size(), L'\0');
        widePath.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                                                 widePath.data(), static_cast<int>(widePath.size()))));
        const std::string bytes = ReadAll(folder + widePath);
        XXH128_canonical_t sum;
        XXH128_canonicalFromHash(&sum, XXH3_128bits(bytes.data(), bytes.size()));
        uint8_t recorded[16];
        if (!rows.Bytes(2, recorded, 16) || static_cast<size_t>(rows.Number(1)) != bytes.size() ||
            !std::equal(std::begin(recorded), std::end(recorded), std::begin(sum.digest)))
            return ::testing::AssertionFailure() << "the record of " << path << " is not true of it";
    }
    return ::testing::AssertionSuccess();
}

// Killed at any instant while it writes its catalog, a run leaves a catalog
// that opens and passes its integrity check, each record true of its file;
// the next run goes on from there. Half the rounds begin without a catalog,
// the others go on with what the round before left.
TEST_F(ConsoleProgramTest, ARunKilledWhileItWritesItsCatalogLeavesItWholeAndTrue) {
    const std::string photo = Encoded(kThoroughBaseline);
    const std::wstring original = temp_.Write(L"Archiv\\0.jpg", photo);
    KESTRUNE_SKIP_UNLESS(MakeHardLinks(original, 3000), "the file system makes no hard links here");
    // A few larger pictures, each its own, so that a kill may come while one is read.
    std::mt19937 noise(7);
    for (int i = 0; i < 6; ++i) {
        std::string rows;
        for (int row = 0; row < 1000; ++row) {
            rows += '\0';
            for (int x = 0; x < 1500; ++x) rows += static_cast<char>(noise());
        }
        temp_.Write(L"Archiv\\groß\\" + std::to_wstring(i) + L".png",
                    PngFile(PngHeaderChunk(1500, 1000, 8, 0) + PngChunk("IDAT", Zlib(rows)) + PngChunk("IEND", "")));
    }
    const std::wstring archive = temp_.Path() + L"Archiv\\";
    const std::wstring arguments = L"/P " + Quoted(archive.substr(0, archive.size() - 1));
    const auto forget = [&] {
        DeleteFileW((archive + L"Kestrune-Prüfsummen.db").c_str());
        DeleteFileW((archive + L"Kestrune-Prüfsummen.db-journal").c_str());
    };
    // How long a whole run takes that makes the catalog, so that the kills fall within one.
    forget();
    const ULONGLONG began = GetTickCount64();
    ASSERT_EQ(Run(arguments).exitCode, 0u);
    const double whole = static_cast<double>(GetTickCount64() - began);
    std::random_device seed;
    const unsigned used = seed();
    std::mt19937 random(used);
    SCOPED_TRACE("seed " + std::to_string(used));
    int killed = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        if (round % 2 == 0) forget();
        {
            const ConsoleProcess run(arguments, temp_.Path());
            Sleep(static_cast<DWORD>(std::uniform_real_distribution<double>(0.05, 0.7)(random) * whole));
            if (!run.Ended(0)) ++killed;
        }  // killed here, unless it ended
        size_t records = 0;
        if (FileExists(archive + L"Kestrune-Prüfsummen.db")) {
            EXPECT_TRUE(EveryRecordTrue(archive, records));
        }
    }
    EXPECT_GE(killed, 3) << "the runs ended before their kills";
    const ConsoleRun last = Run(arguments);
    EXPECT_EQ(last.exitCode, 0u);
    EXPECT_TRUE(last.errors.ends_with(Narrow(L" 0 verändert"))) << last.errors;
    size_t records = 0;
    EXPECT_TRUE(EveryRecordTrue(archive, records));
    EXPECT_EQ(records, 3007u);
}

// The records of a catalog by the folder below the archive they lie in, each
// checked against its file where that is there; a record whose file is gone
// counts apart.
struct RecordsByFolder {
    std::map<std::wstring, std::set<std::wstring>> names;  // folder → file names
    size_t untrue = 0;
};
RecordsByFolder RecordsOf(const std::wstring& archive) {
    RecordsByFolder records;
    SqliteDatabase db(archive + L"Kestrune-Prüfsummen.db", false);
    EXPECT_EQ(db.Text("PRAGMA integrity_check"), "ok");
    SqliteStatement rows(db, "SELECT path, size FROM files");
    while (rows.Step()) {
        const std::wstring path(rows.WideText(0));
        const size_t split = path.find(L'\\');
        records.names[path.substr(0, split)].insert(path.substr(split + 1));
        const std::string bytes = ReadAll(archive + path);
        if (!bytes.empty() && bytes.size() != static_cast<size_t>(rows.Number(1))) ++records.untrue;
    }
    return records;
}

// A folder of catalogued photos renamed: killed at any instant, the run that
// moves their records along (as it ends) leaves each record at its old place
// or its new one, never neither, and the catalog whole.
TEST_F(ConsoleProgramTest, ARunKilledWhileItMovesRecordsAlongLosesNone) {
    const std::wstring original = temp_.Write(L"Archiv\\A\\0.jpg", Encoded(kThoroughBaseline));
    constexpr int kLinks = 2000;
    KESTRUNE_SKIP_UNLESS(MakeHardLinks(original, kLinks), "the file system makes no hard links here");
    const std::wstring archive = temp_.Path() + L"Archiv\\";
    const std::wstring arguments = L"/V " + Quoted(archive.substr(0, archive.size() - 1));
    ASSERT_EQ(Run(L"/P " + Quoted(archive.substr(0, archive.size() - 1))).exitCode, 0u);
    const std::string catalogued = ReadAll(archive + L"Kestrune-Prüfsummen.db");
    ASSERT_TRUE(MoveFileW((archive + L"A").c_str(), (archive + L"B").c_str()));
    const auto again = [&] {
        DeleteFileW((archive + L"Kestrune-Prüfsummen.db-journal").c_str());
        temp_.Write(L"Archiv\\Kestrune-Prüfsummen.db", catalogued);
    };
    // How long a whole run takes that moves every record along, so that the kills fall within one and its end.
    again();
    const ULONGLONG began = GetTickCount64();
    const ConsoleRun whole = Run(arguments);
    const double wholeMs = static_cast<double>(GetTickCount64() - began);
    ASSERT_EQ(whole.exitCode, 0u) << whole.output;
    EXPECT_EQ(whole.errors, Narrow(L"0 Dateien mit den Prüfsummen verglichen, 0 neu aufgenommen, 0 verändert, 2.001 "
                                   L"umbenannt oder verschoben"));
    std::random_device seed;
    const unsigned used = seed();
    std::mt19937 random(used);
    SCOPED_TRACE("seed " + std::to_string(used));
    int killed = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        again();
        {
            const ConsoleProcess run(arguments, temp_.Path());
            Sleep(static_cast<DWORD>(std::uniform_real_distribution<double>(0.25, 0.95)(random) * wholeMs));
            if (!run.Ended(0)) ++killed;
        }  // killed here, unless it ended
        const RecordsByFolder records = RecordsOf(archive);
        EXPECT_EQ(records.untrue, 0u);
        for (int i = 0; i <= kLinks; ++i) {
            const std::wstring name = std::to_wstring(i) + L".jpg";
            if (!records.names.contains(L"A") || !records.names.at(L"A").contains(name))
                ASSERT_TRUE(records.names.contains(L"B") && records.names.at(L"B").contains(name)) << Narrow(name);
        }
    }
    EXPECT_GE(killed, 4) << "the runs ended before their kills";
    again();
    ASSERT_EQ(Run(arguments).exitCode, 0u);
    const RecordsByFolder moved = RecordsOf(archive);
    EXPECT_FALSE(moved.names.contains(L"A"));
    EXPECT_EQ(moved.names.at(L"B").size(), static_cast<size_t>(kLinks + 1));
}

}  // namespace
}  // namespace kestrune::test
