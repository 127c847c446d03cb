/*
 * Puts one mutex around the record store so that a run's workers can share it. Find notes each
 * file the run met and Keep each file newly recorded; Reconcile uses both notes to tell moved
 * files from missing ones, so it must come after the last Find and Keep. A store failure switches
 * writable_, and for a failed read readable_ too, off for good, and leaves a text in problem_
 * until TakeProblem fetches it.
 */
#include "check/catalog/Catalog.h"

#include "check/catalog/CatalogProblem.h"

#include <windows.h>

#include <algorithm>

namespace kestrune {

Catalog::Clock Catalog::SystemClock() {
    return [] { return GetTickCount64(); };
}

// Members are initialised in the order the class declares them: store_ and clock_ must stay ahead
// of writable_ and committedAt_, which use them.
Catalog::Catalog(std::unique_ptr<CatalogStore> store, std::wstring file, std::wstring folder, Clock clock)
    : store_(std::move(store)),
      file_(std::move(file)),
      folder_(std::move(folder)),
      clock_(std::move(clock)),
      writable_(store_->Writable()),
      committedAt_(clock_()) {
    if (!writable_) problem_ = CatalogUnwritableText(ERROR_WRITE_PROTECT, file_);
}

Catalog::~Catalog() {
    // Close handles std::exception itself, but making the problem's text can throw as well, and an
    // exception leaving a destructor ends the program.
    try {
        Close();
    } catch (...) {
    }
}

std::wstring_view Catalog::Relative(const std::wstring& path) const {
    // Cuts by length without comparing the folder: with "D:\Fotos\" (9 characters),
    // "D:\Fotos\a\b.jpg" becomes "a\b.jpg". The result is a view into path and lives no longer
    // than it; min keeps substr from throwing on a shorter path.
    return std::wstring_view(path).substr(std::min(folder_.size(), path.size()));
}

std::optional<CatalogRecord> Catalog::Find(const std::wstring& path) {
    const std::lock_guard lock(mutex_);
    if (!readable_) return std::nullopt;
    // A catalog made for this run misses nothing.
    if (!store_->Made()) found_.push_back(PathKey(Relative(path)));
    try {
        return store_->Find(Relative(path));
    } catch (const std::exception& error) {
        readable_ = writable_ = false;
        problem_ = CatalogUnreadableText(CatalogFaultOf(error).SystemError(), file_);
        return std::nullopt;
    }
}

void Catalog::Keep(const std::wstring& path, const CatalogRecord& record, CatalogTally tally) {
    // Counted before the writable check, so the tallies stay complete when nothing can be written
    // any more; the counters are atomic and need no lock.
    Count(tally);
    const std::lock_guard lock(mutex_);
    if (!writable_) return;
    try {
        store_->Put(Relative(path), record);
        if (tally == CatalogTally::Added && !store_->Made())
            added_.push_back(AddedFile{PathKey(Relative(path)), ContentKey(record)});
        // Checked only when a record is kept: after a commit at 10000 ms, a Keep at 11999 does not
        // commit, one at 12000 does.
        if (clock_() - committedAt_ >= kCommitEveryMs) CommitNow();
    } catch (const std::exception& error) {
        StopWriting(error);
    }
}

void Catalog::Count(CatalogTally tally) { ++counts_[static_cast<size_t>(tally)]; }

std::vector<MissingFile> Catalog::Reconcile(const WalkedPart& walked) {
    const std::lock_guard lock(mutex_);
    if (!readable_ || store_->Made()) return {};
    std::vector<MissingFile> missing;
    try {
        // found_ is given away here, so a second call in the same run would lack the files found.
        WalkedRecords records(*store_, folder_, walked, std::move(found_));
        // Only a record the run made can be a missing one's file found elsewhere.
        if (writable_) {
            for (const WalkedRecords::Move& move : records.FoundElsewhere(added_)) {
                // Replaces the record this run made at the new path with the old one, which
                // carries the earlier dates, before the old path is removed.
                store_->Put(move.to, move.record);
                store_->Remove(move.from);
                ++moved_;
            }
        }
        for (const WalkedRecords::Left& left : records.Missing()) missing.push_back({folder_ + left.path, left.record.seenWhole});
    } catch (const std::exception& error) {
        readable_ = writable_ = false;
        problem_ = CatalogUnreadableText(CatalogFaultOf(error).SystemError(), file_);
        return {};
    }
    missing_ = missing.size();
    return missing;
}

bool Catalog::Forget(const std::wstring& path) {
    const std::lock_guard lock(mutex_);
    if (!writable_) return false;
    try {
        return store_->Remove(Relative(path));
    } catch (const std::exception& error) {
        StopWriting(error);
        return false;
    }
}

void Catalog::Close() {
    const std::lock_guard lock(mutex_);
    if (!writable_) return;
    try {
        CommitNow();
    } catch (const std::exception& error) {
        StopWriting(error);
    }
}

void Catalog::CommitNow() {
    store_->Commit();
    // Reached only when Commit did not throw; callers hold the lock and handle the failure.
    committedAt_ = clock_();
}

void Catalog::StopWriting(const std::exception& error) {
    writable_ = false;
    problem_ = CatalogUnwritableText(CatalogFaultOf(error).SystemError(), file_);
}

std::optional<std::wstring> Catalog::TakeProblem() {
    const std::lock_guard lock(mutex_);
    // Takes the text out, so it is reported once; a later problem replaces one not yet fetched.
    return std::exchange(problem_, std::nullopt);
}

CatalogCounts Catalog::Counts() const {
    const auto count = [&](CatalogTally tally) { return counts_[static_cast<size_t>(tally)].load(); };
    CatalogCounts counts;
    counts.changed = count(CatalogTally::Changed);
    counts.metadataOnly = count(CatalogTally::MetadataOnly);
    // Changed and MetadataOnly files were compared too but tallied separately: 90 Compared, 2
    // Changed and 3 MetadataOnly make 95.
    counts.compared = count(CatalogTally::Compared) + counts.changed + counts.metadataOnly;
    counts.renewed = count(CatalogTally::Renewed);
    const std::lock_guard lock(mutex_);
    // Keep tallied a moved file as Added before Reconcile recognised it: 10 Added with 3 moved
    // leaves 7. moved_ and missing_ are plain integers, hence the lock.
    counts.added = count(CatalogTally::Added) - moved_;
    counts.moved = moved_;
    counts.missing = missing_;
    return counts;
}

}  // namespace kestrune
