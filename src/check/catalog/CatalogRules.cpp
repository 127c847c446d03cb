#include "check/catalog/CatalogRules.h"

#include "check/catalog/ModificationTime.h"

#include <algorithm>

namespace kestrune {

namespace {

bool Unwritten(const CatalogRecord& record, FileState state) {
    return SameModificationTime(record.state.modified, state.modified);
}

}  // namespace

CatalogPlan PlanFor(const CatalogRecord* record, FileState state, int checkVersion) {
    const bool asRecorded = record && record->checkVersion == checkVersion && record->state.size == state.size &&
                            Unwritten(*record, state);
    return asRecorded ? CatalogPlan::CompareFirst : CatalogPlan::Judge;
}

bool WholeAsRecorded(const CatalogRecord& record, const Checksum& content) { return record.sums.content == content; }

CatalogRecord SeenWholeAgain(CatalogRecord record, uint64_t now) {
    record.seenWhole = now;
    return record;
}

CatalogRecord MovedRecord(const CatalogRecord& left, CatalogRecord found) {
    found.wholeSince = std::min(left.wholeSince, found.wholeSince);
    return found;
}

CatalogOutcome AfterJudging(const CatalogRecord* record, FileState state, const Verdict& judged,
                            const std::optional<ContentSums>& sums, uint64_t now, int checkVersion) {
    CatalogOutcome outcome{judged, std::nullopt, CatalogTally::None};
    if (!judged.Passes()) {
        // Which backup to restore from: the last one made while the file was whole.
        if (record) outcome.verdict.lastSeenWhole = record->seenWhole;
        return outcome;
    }
    if (!sums) return outcome;
    if (!record) {
        outcome.keep = CatalogRecord{state, *sums, now, now, checkVersion};
        outcome.tally = CatalogTally::Added;
        return outcome;
    }
    outcome.keep = CatalogRecord{state, *sums, now, now, checkVersion};
    if (!Unwritten(*record, state)) {
        outcome.tally = CatalogTally::Renewed;
    } else if (sums->content == record->sums.content) {
        outcome.tally = CatalogTally::Compared;
    } else if (record->checkVersion != checkVersion) {
        // Another version of the check may have summed other bytes as image data: its sum tells nothing.
        outcome.tally = CatalogTally::Renewed;
    } else if (sums->image == record->sums.image) {
        // Other metadata alone, as a tagging tool that keeps the time writes it, is no damage.
        outcome.tally = CatalogTally::MetadataOnly;
    } else {
        outcome.keep.reset();
        outcome.verdict = Suspect(Finding::ImageDataChanged);
        outcome.verdict.lastSeenWhole = record->seenWhole;
        outcome.tally = CatalogTally::Changed;
    }
    return outcome;
}

}  // namespace kestrune
