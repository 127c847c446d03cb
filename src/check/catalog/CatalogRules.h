#pragma once

#include "check/Verdict.h"
#include "check/catalog/CatalogRecord.h"

#include <cstdint>
#include <optional>

namespace kestrune {

// How a file that the catalog may know is read.
enum class CatalogPlan : uint8_t {
    Judge,         // judged as without a catalog, its checksums taken on the way
    CompareFirst,  // read and summed first: equal to its record, it is whole without judging
};

// How a file counts in what the catalog saw.
enum class CatalogTally : uint8_t {
    None,      // neither compared nor recorded
    Compared,  // its checksums compared with its record
    Changed,   // compared, and its image data changed while it was not saved
    MetadataOnly,  // compared, and only its metadata changed while it was not saved: its record renewed
    Renewed,   // saved since it was recorded, and recorded anew
    Added,     // recorded for the first time
};

// What the catalog makes of a judged file.
struct CatalogOutcome {
    Verdict verdict;                     // as the run lists it
    std::optional<CatalogRecord> keep;   // what the catalog keeps of the file from now on
    CatalogTally tally = CatalogTally::None;
};

// The fast way applies to a file whose size and last write are as recorded,
// by the check that judges now.
CatalogPlan PlanFor(const CatalogRecord* record, FileState state, int checkVersion);

// Whether a file read under CompareFirst is whole as recorded.
bool WholeAsRecorded(const CatalogRecord& record, const Checksum& content);

// What the catalog keeps of a file found whole as recorded: the record, seen
// whole now, which a later listing of the file names as the day it was last
// seen whole. now: the time, in 100 ns ticks since 1601.
CatalogRecord SeenWholeAgain(CatalogRecord record, uint64_t now);

// The record of a file found under another name or in another folder than
// its record says, the same file by its size and whole content: the record
// made where it was found, with the day its file was first judged whole.
CatalogRecord MovedRecord(const CatalogRecord& left, CatalogRecord found);

// What the catalog makes of a file that the check judged: judged is its
// verdict; sums are there where every byte of it was read. A file that passes
// is recorded, or its record renewed, unless its image data changed while its
// last write did not, which lists it; image data is compared only with a
// record of the same version of the check. A record of a whole file is never
// replaced by a damaged one's, and a suspect the catalog knew whole says
// when it was last seen whole. now: the time, in 100 ns ticks since 1601.
CatalogOutcome AfterJudging(const CatalogRecord* record, FileState state, const Verdict& judged,
                            const std::optional<ContentSums>& sums, uint64_t now, int checkVersion);

}  // namespace kestrune
