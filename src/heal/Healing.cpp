/*
 * Restores listed photos from a backup folder, guided by the checksum catalog. HealFromBackup
 * first settles what rules out the whole heal: an unusable backup folder, no catalog, or one that
 * does not open. A Healer then works in passes: it looks each photo up, examines the copy at the
 * same place, searches the rest of the backup for photos still without a match, and only then
 * restores one photo after another. The results gather in one HealReport, where photos the catalog
 * does not know are merely counted.
 */
#include "heal/Healing.h"

#include "actions/MoveAllTargets.h"
#include "check/catalog/CatalogFile.h"
#include "check/catalog/SqliteCatalogStore.h"
#include "heal/BackupCopies.h"
#include "heal/RestoreFile.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/PathText.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace kestrune {

size_t HealReport::HealedCount() const {
    return static_cast<size_t>(
        std::count_if(results.begin(), results.end(), [](const HealResult& result) { return Healed(result.outcome); }));
}

namespace {

// The identities of a folder and of each folder above it, nearest first.
std::vector<FolderIdentity> IdentitiesUpFrom(const std::wstring& folder) {
    // Stays empty where the folder itself cannot be identified; one above it that cannot is left
    // out and the climb goes on.
    std::vector<FolderIdentity> chain;
    std::wstring current = ExcludeTrailingDelimiter(folder);
    for (;;) {
        if (const std::optional<FolderIdentity> identity = IdentifyFolder(IncludeTrailingDelimiter(current)))
            chain.push_back(*identity);
        else if (chain.empty())
            return chain;
        const std::wstring above = ExcludeTrailingDelimiter(ExtractFolderPart(current));
        // At a root the folder part no longer gets shorter, which ends the loop.
        if (above.empty() || above.size() >= current.size()) return chain;
        current = above;
    }
}

uint64_t Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. High 1 and low 5
    // give 4294967301, in units of 100 nanoseconds.
    return uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
}

std::wstring CatalogNamed(const std::wstring& file) { return L"Der Prüfsummenkatalog \u201E" + file + L"\u201C"; }

// One listed photo that the catalog knows, on its way through the heal.
struct Listed {
    // An index rather than a reference, because the results may move in memory while the list
    // still grows.
    size_t result;  // its place in the report
    std::wstring relative;
    CatalogRecord record;
    std::optional<FileState> damaged;
    std::vector<CopyFacts> copies;
};

// Runs one heal. It keeps references to the request, the catalog folder, the store and the report,
// so these must outlive it. The workspace, digest and buffer are reused for one photo after
// another, so photos cannot be handled in parallel.
class Healer {
public:
    Healer(const HealRequest& request, const std::wstring& catalogFolder, CatalogStore& store, HealReport& report)
        : request_(request), backup_(IncludeTrailingDelimiter(request.backupFolder)), catalogFolder_(catalogFolder),
          store_(store), report_(report) {}

    void Heal(const std::vector<std::wstring>& paths, const std::function<void(const HealResult&)>& told) {
        std::vector<Listed> listed;
        for (const std::wstring& path : paths) {
            std::optional<CatalogRecord> record;
            // Paths are cut at the catalog's folder, not the checked one: with the catalog in
            // D:\Fotos\, D:\Fotos\2026\a.jpg is looked up as 2026\a.jpg and expected under that
            // relative path in the backup.
            if (StartsWithIgnoringCase(path, catalogFolder_)) record = store_.Find(path.substr(catalogFolder_.size()));
            if (!record) {
                ++report_.unknown;
                continue;
            }
            HealResult result;
            result.path = path;
            result.seenWhole = record->seenWhole;
            report_.results.push_back(result);
            listed.push_back({report_.results.size() - 1, path.substr(catalogFolder_.size()), *record,
                              CurrentState(path), {}});
        }
        for (Listed& photo : listed) {
            if (std::optional<CopyFacts> same =
                    ExamineCopy(backup_ + photo.relative, photo.record, true, workspace_, digest_))
                photo.copies.push_back(std::move(*same));
        }
        SearchElsewhere(listed);
        for (Listed& photo : listed) {
            Restore(photo);
            if (told) told(report_.results[photo.result]);
        }
    }

private:
    // A matching picture counts too, so such a photo is not searched for elsewhere.
    static bool Matched(const Listed& photo) { return Healed(ChooseCopy(photo.record, photo.copies).outcome); }

    // For the photos with no match at the same place: the copies of their sizes anywhere in the backup, each read once.
    void SearchElsewhere(std::vector<Listed>& listed) {
        std::set<uint64_t> sizes;
        for (const Listed& photo : listed)
            if (!Matched(photo)) sizes.insert(photo.record.state.size);
        if (sizes.empty()) return;
        // Built once for the sizes of all photos still open, so the backup is walked at most once.
        const BackupIndex index(backup_, sizes);
        std::map<std::wstring, std::optional<CopyFacts>> read;
        for (Listed& photo : listed) {
            if (Matched(photo)) continue;
            for (const std::wstring& candidate : index.CandidatesFor(photo.record)) {
                if (SameNameIgnoringCase(candidate, backup_ + photo.relative)) continue;
                // An earlier reading is kept, and an empty one means no file was there. Photos can
                // share a reading because, with judge false, the facts do not depend on the
                // record.
                auto [it, fresh] = read.try_emplace(candidate);
                if (fresh) it->second = ExamineCopy(candidate, photo.record, false, workspace_, digest_);
                if (!it->second) continue;
                it->second->samePlace = false;
                photo.copies.push_back(*it->second);
                // A whole copy settles the choice, so further candidates need no reading.
                if (MatchOf(photo.record, *it->second) == CopyMatch::Whole) break;
            }
        }
    }

    void Restore(const Listed& photo) {
        HealResult& result = report_.results[photo.result];
        const CopyChoice choice = ChooseCopy(photo.record, photo.copies);
        result.outcome = choice.outcome;
        if (choice.copy) {
            const CopyFacts& copy = photo.copies[*choice.copy];
            result.copy = copy.path;
            result.detail = copy.readError;
        }
        if (!Healed(choice.outcome)) return;
        const CopyFacts& copy = photo.copies[*choice.copy];
        // The checksum handed over is the copy's own, since a copy with only the same picture has
        // other bytes than the record; the time is the recorded one.
        const RestoreDone done =
            RestoreFromCopy({copy.path, result.path, copy.content, photo.record.state.modified, photo.damaged}, buffer_);
        // Only a failure replaces the outcome; on success the one from ChooseCopy stands, which
        // tells a whole copy from a matching picture.
        if (!Healed(done.outcome)) {
            result.outcome = done.outcome;
            result.detail = done.detail;
            return;
        }
        result.keptAs = done.keptAs;
        MoveKeptToSuspects(result);
        Record(photo, copy);
    }

    // Where a folder for suspects is set, the damaged file goes there as moving all entries would take it.
    void MoveKeptToSuspects(HealResult& result) {
        if (result.keptAs.empty() || request_.suspectsFolder.empty()) return;
        const std::optional<std::wstring> target =
            MoveAllTarget(IncludeTrailingDelimiter(request_.suspectsFolder), request_.checkedFolder, result.path);
        if (!target) return;
        CreateFolderChain(ExtractFolderPart(*target));
        // A failed move does not undo the heal: keptAs and keptBeside go on naming the place
        // beside the photo.
        if (!RelocateFile(result.keptAs, *target)) return;
        result.keptAs = *target;
        result.keptBeside = false;
    }

    void Record(const Listed& photo, const CopyFacts& copy) {
        // After one failed write the problem is set, and later photos are restored without being
        // recorded.
        if (!store_.Writable() || !report_.problem.empty()) return;
        try {
            store_.Put(photo.relative,
                       RecordAfterRestore(photo.record, MatchOf(photo.record, copy), copy, Now()));
            // Committed photo by photo, so earlier records stay if a later restore is cut short.
            store_.Commit();
        } catch (const std::exception& error) {
            // The restored photo has its recorded time and checksum, so the next run knows it all the same.
            report_.problem = L"In den Prüfsummenkatalog \u201E" + catalogFolder_ + kCatalogFileName +
                              L"\u201C kann nicht geschrieben werden: " + ExceptionText(error);
        }
    }

    const HealRequest& request_;
    const std::wstring backup_;
    const std::wstring& catalogFolder_;
    CatalogStore& store_;
    HealReport& report_;
    ThoroughWorkspace workspace_;
    ContentDigest digest_;
    std::vector<char> buffer_;
};

}  // namespace

std::optional<std::wstring> BackupFolderProblem(const std::wstring& backupFolder, const std::wstring& checkedFolder) {
    if (!FolderExists(backupFolder)) return L"Sicherungsordner \"" + backupFolder + L"\" nicht gefunden";
    // Identities are compared, not path text, so a folder reached under two names is still seen as
    // one.
    const FolderOverlap overlap = OverlapOf(IdentitiesUpFrom(backupFolder), IdentitiesUpFrom(checkedFolder));
    if (overlap == FolderOverlap::None) return std::nullopt;
    return OverlapText(overlap, backupFolder);
}

HealReport HealFromBackup(const HealRequest& request, const std::vector<std::wstring>& listed,
                          const std::function<void(const HealResult&)>& told) {
    HealReport report;
    if (listed.empty()) return report;
    if (std::optional<std::wstring> problem = BackupFolderProblem(request.backupFolder, request.checkedFolder)) {
        report.problem = *problem;
        // No photo was looked up, so all count as unknown: 5 listed give 5.
        report.unknown = listed.size();
        return report;
    }
    const std::optional<std::wstring> catalogFolder = FindCatalogFolder(request.checkedFolder);
    if (!catalogFolder) {
        report.problem = L"Ohne Prüfsummenkatalog wird nichts aus der Sicherung wiederhergestellt";
        report.unknown = listed.size();
        return report;
    }
    const std::wstring file = *catalogFolder + kCatalogFileName;
    std::unique_ptr<CatalogStore> store;
    try {
        store = OpenSqliteCatalog(file, false);
    } catch (const std::exception&) {
        report.problem = CatalogNamed(file) + L" kann nicht geöffnet werden; nichts wird aus der Sicherung wiederhergestellt";
        report.unknown = listed.size();
        return report;
    }
    Healer(request, *catalogFolder, *store, report).Heal(listed, told);
    return report;
}

}  // namespace kestrune
