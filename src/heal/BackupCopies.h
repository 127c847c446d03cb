#pragma once

#include "check/catalog/CatalogRecord.h"
#include "check/catalog/ContentDigest.h"
#include "check/thorough/ThoroughWorkspace.h"
#include "heal/HealDecisions.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

// Reads a copy in the backup whole and sums it; judged thoroughly too where
// asked and its content is not the record's, for the checksum of its image
// data. Nothing where no file is at the path.
std::optional<CopyFacts> ExamineCopy(const std::wstring& path, const CatalogRecord& record, bool judge,
                                     ThoroughWorkspace& workspace, ContentDigest& digest);

// The files of a backup folder that may be copies of photos, by the sizes of
// those photos' records: from the backup's own catalog where it carries one,
// by size and whole content, without reading a file; else from one walk of
// the folder, which keeps only the files of those sizes.
class BackupIndex {
public:
    // folder: ending in "\".
    BackupIndex(const std::wstring& folder, const std::set<uint64_t>& sizes);

    // The files that may hold the record's content, in the order found.
    std::vector<std::wstring> CandidatesFor(const CatalogRecord& record) const;

private:
    bool FromCatalog(const std::wstring& folder, const std::set<uint64_t>& sizes);
    void Walk(const std::wstring& folder, const std::set<uint64_t>& sizes);

    struct Candidate {
        std::wstring path;
        std::optional<Checksum> content;  // where the backup's catalog records it
    };
    std::multimap<uint64_t, Candidate> bySize_;
};

}  // namespace kestrune
