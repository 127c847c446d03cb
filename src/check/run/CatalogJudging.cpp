/*
 * Judges one opened file in the light of its catalog record and hands the catalog the result. The
 * record is looked up before the file is opened; the file's size and write time then help decide
 * whether a plain read and checksum comparison comes first. If that settles it, no judging
 * follows. Otherwise the file is judged from its start with the digest taking part, and the
 * verdict, the sums and the old record together yield the outcome to keep or count.
 */
#include "check/run/CatalogJudging.h"

#include "check/StoppableSource.h"
#include "check/catalog/CatalogRules.h"
#include "check/thorough/ForwardReader.h"
#include "check/thorough/ThoroughCheck.h"
#include "platform/Error.h"

#include <windows.h>

namespace kestrune {

namespace {

uint64_t Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
}

Verdict CannotRead(const std::exception& error) { return Suspect(Finding::CannotRead, ExceptionText(error)); }

// Reads the whole file into the digest, then goes back to its start, where a
// judgement begins as in a file just opened; the verdict on a file whose read failed.
std::optional<Verdict> SumWhole(ByteSource& file, ReadBuffer& buffer, ContentDigest& digest) noexcept {
    // The seek stands inside the try too, so a failure to go back to the start also becomes a
    // verdict.
    try {
        digest.Start();
        ForwardReader reader(file, buffer);
        reader.Watch(digest);
        reader.PassRest();
        file.Seek(0);
        return std::nullopt;
    } catch (const std::exception& error) {
        return CannotRead(error);
    } catch (...) {
        return Suspect(Finding::CannotRead);
    }
}

class CataloguedFile {
public:
    CataloguedFile(const std::wstring& path, ThoroughWorkspace& workspace, ContentDigest& digest, Catalog& catalog)
        : path_(path), workspace_(workspace), digest_(digest), catalog_(catalog), record_(catalog.Find(path)) {}

    Verdict Judge(File& file, ByteSource& source) {
        FileState state;
        try {
            state = FileState{static_cast<uint64_t>(file.Size()), file.LastWriteTime()};
        } catch (const std::exception& error) {
            // Without a size and write time there is nothing to compare, so the catalog is neither
            // changed nor counted up.
            return CannotRead(error);
        }
        const CatalogRecord* record = record_ ? &*record_ : nullptr;
        std::optional<Verdict> failed;
        if (PlanFor(record, state, kThoroughCheckVersion) == CatalogPlan::CompareFirst) {
            failed = SumWhole(source, workspace_.Buffer(), digest_);
            if (!failed && Whole(state) && WholeAsRecorded(*record, digest_.Sums().content)) {
                catalog_.Keep(path_, SeenWholeAgain(*record, Now()), CatalogTally::Compared);
                return {};
            }
        }
        // The comparison may have run the whole file through the digest, so it starts afresh
        // before the judging reads the same bytes again.
        if (!failed) digest_.Start();
        const Verdict judged =
            failed ? *failed : JudgeOpenFile(source, path_, CheckDepth::Thorough, workspace_, &digest_);
        // Sums go on only if the digest saw the whole of the size taken at the start; after a
        // failed read there are none.
        const std::optional<ContentSums> sums = !failed && Whole(state) ? std::optional(digest_.Sums()) : std::nullopt;
        const CatalogOutcome outcome = AfterJudging(record, state, judged, sums, Now(), kThoroughCheckVersion);
        if (outcome.keep)
            catalog_.Keep(path_, *outcome.keep, outcome.tally);
        else
            catalog_.Count(outcome.tally);
        return outcome.verdict;
    }

private:
    bool Whole(FileState state) const { return digest_.SawWhole(static_cast<int64_t>(state.size)); }

    const std::wstring& path_;
    ThoroughWorkspace& workspace_;
    ContentDigest& digest_;
    Catalog& catalog_;
    // A copy of its own, which the pointer in Judge refers to until the outcome is kept.
    const std::optional<CatalogRecord> record_;
};

}  // namespace

JudgedFile JudgeAgainstCatalog(const std::wstring& path, const std::atomic<bool>& stop, ThoroughWorkspace& workspace,
                               ContentDigest& digest, Catalog& catalog) {
    CataloguedFile catalogued(path, workspace, digest, catalog);
    JudgedFile judged;
    judged.suspect = SuspectOfOpened(
        path,
        [&](File& file) {
            StoppableSource source(file, stop);
            return catalogued.Judge(file, source);
        },
        &judged.openFailure);
    return judged;
}

}  // namespace kestrune
