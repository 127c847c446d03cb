#include "check/catalog/Catalog.h"

#include "check/catalog/CatalogProblem.h"

#include <windows.h>

namespace kestrune {

Catalog::Clock Catalog::SystemClock() {
    return [] { return GetTickCount64(); };
}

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
    try {
        Close();
    } catch (...) {
    }
}

std::wstring_view Catalog::Relative(const std::wstring& path) const {
    return std::wstring_view(path).substr(std::min(folder_.size(), path.size()));
}

std::optional<CatalogRecord> Catalog::Find(const std::wstring& path) {
    const std::lock_guard lock(mutex_);
    if (!readable_) return std::nullopt;
    try {
        return store_->Find(Relative(path));
    } catch (const std::exception& error) {
        readable_ = writable_ = false;
        problem_ = CatalogUnreadableText(CatalogFaultOf(error).SystemError(), file_);
        return std::nullopt;
    }
}

void Catalog::Keep(const std::wstring& path, const CatalogRecord& record) {
    const std::lock_guard lock(mutex_);
    if (!writable_) return;
    try {
        store_->Put(Relative(path), record);
        if (clock_() - committedAt_ >= kCommitEveryMs) CommitNow();
    } catch (const std::exception& error) {
        StopWriting(error);
    }
}

void Catalog::Count(CatalogTally tally) {
    switch (tally) {
        case CatalogTally::None: break;
        case CatalogTally::Changed: ++changed_; [[fallthrough]];
        case CatalogTally::Compared: ++compared_; break;
        case CatalogTally::Added: ++added_; break;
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
    committedAt_ = clock_();
}

void Catalog::StopWriting(const std::exception& error) {
    writable_ = false;
    problem_ = CatalogUnwritableText(CatalogFaultOf(error).SystemError(), file_);
}

std::optional<std::wstring> Catalog::TakeProblem() {
    const std::lock_guard lock(mutex_);
    return std::exchange(problem_, std::nullopt);
}

CatalogCounts Catalog::Counts() const { return CatalogCounts{compared_, added_, changed_}; }

}  // namespace kestrune
