#pragma once

#include "check/catalog/CatalogRecord.h"
#include "check/catalog/CatalogRules.h"
#include "check/catalog/CatalogStore.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kestrune {

// What a catalog saw of a run's files.
struct CatalogCounts {
    uint64_t compared = 0;  // their checksums compared with their records
    uint64_t added = 0;     // recorded for the first time
    uint64_t changed = 0;   // of those compared, with image data changed while they were not saved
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

    // The record of the file at path, a path below the catalog's folder.
    std::optional<CatalogRecord> Find(const std::wstring& path);
    void Keep(const std::wstring& path, const CatalogRecord& record);
    void Count(CatalogTally tally);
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

    std::mutex mutex_;
    std::unique_ptr<CatalogStore> store_;
    const std::wstring file_;
    const std::wstring folder_;
    Clock clock_;
    bool writable_;
    bool readable_ = true;
    uint64_t committedAt_;
    std::optional<std::wstring> problem_;
    std::atomic<uint64_t> compared_{0};
    std::atomic<uint64_t> added_{0};
    std::atomic<uint64_t> changed_{0};
};

}  // namespace kestrune
