#pragma once

#include "check/catalog/CatalogRecord.h"
#include "check/catalog/CatalogRules.h"
#include "check/catalog/CatalogStore.h"
#include "check/catalog/WalkedRecords.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

// What a catalog saw of a run's files.
struct CatalogCounts {
    uint64_t compared = 0;  // their checksums compared with their records
    uint64_t added = 0;     // recorded for the first time
    uint64_t changed = 0;   // of those compared, with image data changed while they were not saved
    uint64_t renewed = 0;   // saved since they were recorded, and recorded anew
    uint64_t metadataOnly = 0;  // of those compared, with only their metadata changed: recorded anew
    uint64_t moved = 0;     // found under another name or in another folder, their records moved along
    uint64_t missing = 0;   // recorded, walked past, and not found
    bool operator==(const CatalogCounts&) const = default;
};

// A catalog of checksums as a check run uses it: asked for the record of
// each file before the file is judged, and told what was judged whole. The
// run's workers use it side by side. What it keeps is written in
// transactions of a few seconds of work each, and whatever ends the run, what
// it kept until then stays. Once it cannot be written, it is still compared
// with; once it cannot be read, it is left alone; either is said once.
class Catalog {
public:
    static constexpr uint64_t kCommitEveryMs = 2000;
    using Clock = std::function<uint64_t()>;  // milliseconds

    // file: the catalog's path; folder: the folder its paths are relative
    // to, ending in "\".
    Catalog(std::unique_ptr<CatalogStore> store, std::wstring file, std::wstring folder, Clock clock = SystemClock());
    // Commits what is kept; a failure here is said nowhere, as nobody is left to hear it.
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    // The record of the file at path, a path below the catalog's folder,
    // which the run has found there.
    std::optional<CatalogRecord> Find(const std::wstring& path);
    // Keeps the record of the file at path, which counts as tally says.
    void Keep(const std::wstring& path, const CatalogRecord& record, CatalogTally tally);
    void Count(CatalogTally tally);
    // Once every file of what the run walked is judged: each record in that
    // part that names no file the run found. A record whose file the run
    // found elsewhere in the catalog's folder (recorded anew this run, of the
    // same size and whole content) moves along with its dates, and is not
    // missing.
    std::vector<MissingFile> Reconcile(const WalkedPart& walked);
    // Forgets the record of a missing file, as its user asked; false where
    // the catalog cannot be written.
    bool Forget(const std::wstring& path);
    // Commits what is kept, as the run ends.
    void Close();

    // A problem met since the last call, as a German sentence; on the run's thread.
    std::optional<std::wstring> TakeProblem();
    CatalogCounts Counts() const;

private:
    static Clock SystemClock();
    std::wstring_view Relative(const std::wstring& path) const;
    // The store failed while writing: nothing more is written, the run hears why.
    void StopWriting(const std::exception& error);
    void CommitNow();

    mutable std::mutex mutex_;
    std::unique_ptr<CatalogStore> store_;
    const std::wstring file_;
    const std::wstring folder_;
    Clock clock_;
    bool writable_;
    bool readable_ = true;
    uint64_t committedAt_;
    std::optional<std::wstring> problem_;
    // Which files the run found, and which of them it recorded for the first
    // time, by checksums of their paths: a few bytes each, however many.
    std::deque<uint64_t> found_;
    std::vector<AddedFile> added_;
    std::atomic<uint64_t> counts_[static_cast<size_t>(CatalogTally::Added) + 1] = {};
    uint64_t moved_ = 0;
    uint64_t missing_ = 0;
};

}  // namespace kestrune
