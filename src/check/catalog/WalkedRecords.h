#pragma once

#include "check/catalog/CatalogRecord.h"
#include "check/catalog/CatalogStore.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// What a run walked of a catalog's folder.
struct WalkedPart {
    std::wstring folder;  // the checked folder, full, ending in "\"
    bool subfolders = true;
    // Folders inside it that could not be read, full, ending in "\": what they hold is unknown.
    std::vector<std::wstring> unreadable;
};

// A file the catalog recorded whole that the run did not find where its record says.
struct MissingFile {
    std::wstring path;   // full
    uint64_t seenWhole;  // when it was last found whole, in 100 ns ticks since 1601 (UTC)
};

// Checksums that tell a run's files apart in a few bytes each: of a path
// relative to the catalog's folder, and of a file's size and whole content.
uint64_t PathKey(std::wstring_view path);
uint64_t ContentKey(const CatalogRecord& record);

// A file that the run recorded for the first time.
struct AddedFile {
    uint64_t path;     // its PathKey
    uint64_t content;  // its ContentKey
};

// The records of the part of a catalog's folder that a run walked, against
// the files the run found there: those it did not find are missing, unless
// the run recorded their files anew elsewhere.
class WalkedRecords {
public:
    struct Left {
        std::wstring path;  // relative to the catalog's folder
        CatalogRecord record;
    };
    struct Move {
        std::wstring from;
        std::wstring to;
        CatalogRecord record;  // what the record becomes at its new place
    };

    // found: the PathKey of every file the run found. folder: the catalog's, ending in "\".
    WalkedRecords(CatalogStore& store, const std::wstring& folder, const WalkedPart& walked,
                  std::deque<uint64_t> found);

    // Where each missing record's file was recorded anew, of the same size
    // and whole content; such a record is no longer missing.
    std::vector<Move> FoundElsewhere(const std::vector<AddedFile>& added);
    const std::vector<Left>& Missing() const { return missing_; }

private:
    CatalogStore& store_;
    std::wstring prefix_;  // the walked folder relative to the catalog's
    std::vector<Left> missing_;
};

}  // namespace kestrune
