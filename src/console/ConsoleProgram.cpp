#include "console/ConsoleProgram.h"

#include "actions/SavedList.h"
#include "check/run/CheckRun.h"
#include "console/ConsoleArguments.h"
#include "console/ConsoleCheckRunHost.h"
#include "console/StandardStream.h"
#include "heal/Healing.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/SystemPath.h"

#include <windows.h>

namespace kestrune {

namespace {

// Ctrl+C and Ctrl+Break end the program at once, with the code Windows gives
// them, which no script mistakes for "no suspect"; Wine would end it with 0.
BOOL WINAPI EndOnBreak(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

// Heals the run's suspects from the backup: each healed one leaves the list
// and gets its line on standard error, each one not healed says why after its
// reason; the last line counts them.
void HealSuspects(ConsoleCheckRunHost& host, const std::wstring& backup) {
    const std::vector<std::wstring> listed = host.Suspects();
    const HealReport report =
        HealFromBackup({backup, host.SourceFolderText(), {}}, listed, [&](const HealResult& result) {
            if (Healed(result.outcome)) {
                host.Tell(result.path + L"\t" + HealedText(result));
                host.Healed(result.path);
            } else {
                host.NotHealed(result.path, RefusalText(result));
            }
        });
    if (!report.problem.empty()) host.Tell(report.problem);
    host.Tell(report.CountText());
}

int CheckFolder(const ConsoleArguments& arguments) {
    const StandardStream output(STD_OUTPUT_HANDLE);
    // The window passes over a missing folder with an empty list; a script must learn of it.
    if (!FolderExists(arguments.folder)) throw Error(L"Ordner \"" + arguments.folder + L"\" nicht gefunden");
    const bool toFile = !arguments.listFile.empty();
    const ConsoleListing listing = arguments.withReasons ? ConsoleListing::PathsWithReasons
                                   : toFile              ? ConsoleListing::None
                                                         : ConsoleListing::Paths;
    // A thorough run compares with the catalog kept in the folder or above it, without being asked.
    const CatalogUse checksums = arguments.keepChecksums ? CatalogUse::Keep : CatalogUse::WhereKept;
    // A backup that cannot serve is refused before anything is checked.
    const bool heals = !arguments.backupFolder.empty();
    const std::wstring backup = heals ? FullPathName(arguments.backupFolder).value_or(arguments.backupFolder) : std::wstring();
    if (heals) {
        if (const std::optional<std::wstring> problem =
                BackupFolderProblem(backup, FullPathName(arguments.folder).value_or(arguments.folder)))
            throw Error(*problem);
    }
    // Healing changes the list, so it is shown once healing is done.
    ConsoleCheckRunHost host(arguments.folder, arguments.includeSubfolders,
                             arguments.thorough ? CheckDepth::Thorough : CheckDepth::Quick, listing, checksums,
                             arguments.forgetMissing, heals);
    RunCheck(host);
    host.Finish();
    if (heals) HealSuspects(host, backup);
    // The list file holds the paths alone, whatever the output shows. It may
    // be named relative to the current folder, as scripts do; saving a list needs its folder.
    if (toFile) SaveList(FullPathName(arguments.listFile).value_or(arguments.listFile), host.Suspects());
    // Redirected, the output is encoded as a saved list, by the same rule.
    if (listing != ConsoleListing::None && !output.IsConsole() &&
        !output.WriteBytes(EncodeSavedList(host.Listed(), GetACP())))
        throw Error(L"Die Liste kann nicht ausgegeben werden");
    if (listing != ConsoleListing::None && output.IsConsole() && heals) {
        std::wstring shown;
        for (const std::wstring& line : host.Listed()) shown += line + L"\r\n";
        if (!output.WriteText(shown)) throw Error(L"Die Liste kann nicht ausgegeben werden");
    }
    return host.Suspects().empty() ? kNoSuspect : kSuspectsFound;
}

}  // namespace

int RunConsoleProgram(const std::vector<std::wstring>& arguments) {
    SetConsoleCtrlHandler(EndOnBreak, TRUE);
    const StandardStream errors(STD_ERROR_HANDLE);
    try {
        const ConsoleArguments parsed = ParseConsoleArguments(arguments);
        if (!parsed.showUsage) return CheckFolder(parsed);
        StandardStream(STD_OUTPUT_HANDLE).WriteText(kConsoleUsage);
        return kNoSuspect;
    } catch (const UsageError& error) {
        errors.WriteText(ErrorReportText(error) + L"\r\nHilfe: KestruneKonsole /?\r\n");
    } catch (const std::exception& error) {
        errors.WriteText(ErrorReportText(error) + L"\r\n");
    }
    return kFailed;
}

}  // namespace kestrune
