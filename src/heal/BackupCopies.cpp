/*
 * Finds files in a backup folder that may replace a photo, and reads them to learn what they hold.
 * BackupIndex gathers candidates once, when it is built, and CandidatesFor then answers from
 * memory for each record. A candidate is only a hint from its size or a recorded checksum;
 * ExamineCopy opens the file itself and returns the facts that MatchOf weighs. Its workspace and
 * digest belong to the caller, who can reuse them from file to file.
 */
#include "heal/BackupCopies.h"

#include "check/ImageEnds.h"
#include "check/catalog/CatalogFile.h"
#include "check/catalog/SqliteCatalogStore.h"
#include "check/thorough/ForwardReader.h"
#include "platform/Error.h"
#include "platform/FileServices.h"
#include "platform/FolderSearch.h"
#include "platform/PathText.h"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace kestrune {

// An absent file gives nothing, while one that fails to open or read gives facts with readable
// false and the error text, so the caller can tell a missing copy from a bad one.
std::optional<CopyFacts> ExamineCopy(const std::wstring& path, const CatalogRecord& record, bool judge,
                                     ThoroughWorkspace& workspace, ContentDigest& digest) {
    CopyFacts facts;
    facts.path = path;
    unsigned long failure = 0;
    std::optional<File> file = File::TryOpenToRead(path, &failure);
    if (!file) {
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND) return std::nullopt;
        facts.readable = false;
        facts.readError = SystemErrorText(failure);
        return facts;
    }
    try {
        facts.size = static_cast<uint64_t>(file->Size());
        digest.Start();
        ForwardReader reader(*file, workspace.Buffer());
        reader.Watch(digest);
        reader.PassRest();
        facts.content = digest.Sums().content;
        if (!judge || !NeedsJudging(record, facts)) return facts;
        file->Seek(0);
        digest.Start();
        // Judging reads the file anew. Its image checksum counts only if the verdict passes, the
        // digest saw the whole file and the content sum equals the first pass, so a file that
        // changed in between gets none.
        const Verdict verdict = JudgeOpenFile(*file, path, CheckDepth::Thorough, workspace, &digest);
        if (verdict.finding == Finding::CannotRead) {
            facts.readable = false;
            facts.readError = verdict.detail;
        } else if (verdict.Passes() && digest.SawWhole(file->Size()) && digest.Sums().content == facts.content) {
            facts.wholeImage = digest.Sums().image;
        }
    } catch (const std::exception& error) {
        facts.readable = false;
        facts.readError = ExceptionText(error);
    }
    return facts;
}

BackupIndex::BackupIndex(const std::wstring& folder, const std::set<uint64_t>& sizes) {
    if (sizes.empty()) return;
    if (!FromCatalog(folder, sizes)) Walk(folder, sizes);
}

// False where no usable catalog is found, which makes the constructor walk the folder instead.
bool BackupIndex::FromCatalog(const std::wstring& folder, const std::set<uint64_t>& sizes) {
    const std::optional<std::wstring> kept = FindCatalogFolder(folder);
    if (!kept) return false;
    try {
        const std::unique_ptr<CatalogStore> store = OpenSqliteCatalog(*kept + kCatalogFileName, false);
        // A catalog above the backup folder also records files outside it.
        const std::wstring below = folder.substr(std::min(kept->size(), folder.size()));
        store->ForEachFrom(below, [&](std::wstring_view path, const CatalogRecord& record) {
            if (sizes.contains(record.state.size))
                bySize_.emplace(record.state.size, Candidate{*kept + std::wstring(path), record.sums.content});
        });
        return true;
    } catch (const std::exception&) {
        // A catalog that cannot be used is walked past, as a run does.
        bySize_.clear();
        return false;
    }
}

void BackupIndex::Walk(const std::wstring& folder, const std::set<uint64_t>& sizes) {
    std::vector<std::wstring> folders{folder};
    std::vector<FolderIdentity> walked;
    while (!folders.empty()) {
        const std::wstring current = std::move(folders.back());
        folders.pop_back();
        // A folder reached twice through a link is walked once.
        if (const std::optional<FolderIdentity> identity = IdentifyFolder(current)) {
            if (std::find(walked.begin(), walked.end(), *identity) != walked.end()) continue;
            walked.push_back(*identity);
        }
        SearchFolder(current + L"*", false, [&](const FoundEntry& entry) {
            if (entry.isFolder) {
                // The entries "." and ".." would lead back to the folder itself and up to its
                // parent.
                if (entry.name != L"." && entry.name != L"..") folders.push_back(current + std::wstring(entry.name) + L"\\");
            } else if (sizes.contains(entry.size)) {
                bySize_.emplace(entry.size, Candidate{current + std::wstring(entry.name), std::nullopt});
            }
        });
    }
}

std::vector<std::wstring> BackupIndex::CandidatesFor(const CatalogRecord& record) const {
    std::vector<std::wstring> paths;
    const auto [from, to] = bySize_.equal_range(record.state.size);
    // A multimap keeps equal keys in insertion order, so candidates come out as found. One without
    // a recorded checksum stays in, as only reading it can rule it out.
    for (auto it = from; it != to; ++it)
        if (!it->second.content || *it->second.content == record.sums.content) paths.push_back(it->second.path);
    return paths;
}

}  // namespace kestrune
