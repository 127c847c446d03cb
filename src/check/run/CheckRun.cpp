#include "check/run/CheckRun.h"

#include "check/catalog/CatalogFile.h"
#include "check/run/CheckedAmount.h"
#include "check/run/CountingWalk.h"
#include "check/run/EventPacer.h"
#include "check/run/FileJudging.h"
#include "check/run/FolderScan.h"
#include "check/run/ImageMasks.h"
#include "check/run/UnreadableFolders.h"
#include "platform/InputLock.h"
#include "platform/FullFolderPath.h"

#include <memory>
#include <optional>

namespace kestrune {

namespace {

// Once every file of a run that was not stopped is judged: the catalog's
// records of what the run walked and did not find are listed after them.
void ListMissing(CheckRunHost& host, EventPacer& pacer, Catalog& catalog, const WalkedPart& walked) {
    for (const MissingFile& missing : catalog.Reconcile(walked)) {
        const bool forgotten = host.ForgetMissing() && catalog.Forget(missing.path);
        Verdict verdict = Suspect(forgotten ? Finding::FileMissingForgotten : Finding::FileMissing);
        verdict.lastSeenWhole = missing.seenWhole;
        host.AppendSuspect(missing.path, verdict);
        pacer.AfterAppend();
    }
}

}  // namespace

void RunCheck(CheckRunHost& host) {
    RunListings listings;
    RunCheck(host, listings);
}

void RunCheck(CheckRunHost& host, ListingSource& listings) {
    if (host.SourceFolderText().empty()) return;
    const CheckDepth depth = host.Depth();
    const CatalogUse checksums = depth == CheckDepth::Thorough ? host.Checksums() : CatalogUse::None;
    InputLock lock(host);
    // One spelling, however the folder was typed: it finds the catalog above a
    // relative folder, and the catalog knows each file by one path.
    host.SetSourceFolderText(FullFolderPath(host.SourceFolderText()));
    host.ClearSuspects();
    // A thorough run lasts long: what it will check is counted beside it, so the host can tell how far it is.
    std::optional<CountingWalk> count;
    if (depth == CheckDepth::Thorough) count.emplace(host.SourceFolderText(), host.IncludeSubfolders());
    const std::unique_ptr<Catalog> catalog =
        OpenCatalogFor(host.SourceFolderText(), checksums, [&](const std::wstring& text) { host.Warn(text); });
    // What the catalog met on the workers' threads is said on the run's own.
    const auto tellProblems = [&] {
        if (!catalog) return;
        if (std::optional<std::wstring> problem = catalog->TakeProblem()) host.Warn(*problem);
    };
    EventPacer pacer(host);
    if (count) pacer.BeforeEachRound([&] {
        count->ReportTo(host);
        tellProblems();
    });
    UnreadableFolders unreadable;
    auto scan = [&](FileJudging& judging) {
        for (size_t maskIndex = 0; maskIndex < kImageMasks.size(); ++maskIndex) {
            // Read anew each pass: a folder changed during the run counts from the next pass.
            ScanFolder(host.SourceFolderText(), static_cast<int>(maskIndex), host, listings, pacer, judging,
                       unreadable);
        }
    };
    if (depth == CheckDepth::Quick) {
        QuickJudging judging(host, pacer);
        scan(judging);
    } else {
        ThoroughJudging judging(host, pacer, ThoroughWorkerCount(), catalog.get());
        scan(judging);
        judging.Finish();
        if (!catalog) return;
        if (!unreadable.Empty()) host.Warn(unreadable.Text());
        ListMissing(host, pacer, *catalog,
                    WalkedPart{host.SourceFolderText(), host.IncludeSubfolders(), unreadable.Folders()});
        catalog->Close();
        tellProblems();
        host.CatalogSaw(CatalogSummaryText(catalog->Counts()));
    }
}

std::optional<std::wstring> ChecksumsFolderFor(const std::wstring& folderText) {
    if (folderText.empty()) return std::nullopt;
    return FindCatalogFolder(FullFolderPath(folderText));
}

}  // namespace kestrune
