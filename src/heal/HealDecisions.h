#pragma once

#include "check/catalog/CatalogRecord.h"
#include "platform/FileServices.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

// What reading one copy in the backup showed of it.
struct CopyFacts {
    std::wstring path;
    // Whether every byte of it could be read; where not, the system's text.
    bool readable = true;
    std::wstring readError;
    uint64_t size = 0;
    Checksum content;  // of all its bytes
    // Only where its content differs from the record and it was judged
    // thoroughly and found whole: the checksum of its image data.
    std::optional<Checksum> wholeImage;
    // Whether it lies at the photo's own place below the backup folder; one
    // found elsewhere by its size is the photo's copy only where its whole
    // content is the record's.
    bool samePlace = true;
};

// How a copy stands to the record of the photo it may replace.
enum class CopyMatch : uint8_t {
    Whole,        // its whole content is the record's: the photo as it was whole
    SamePicture,  // its image data is the record's, its metadata older or newer
    Differs,      // changed or damaged too
    Unreadable,
};

CopyMatch MatchOf(const CatalogRecord& record, const CopyFacts& copy);

// Whether a copy read whole needs its image data judged before its match is
// known: only where its content is not the record's.
bool NeedsJudging(const CatalogRecord& record, const CopyFacts& copy);

// What became of one listed photo.
enum class HealOutcome : uint8_t {
    Restored,            // from a copy whole as recorded
    RestoredPicture,     // from a copy with the same image data and the backup's metadata
    NoCopy,              // no copy of it in the backup
    CopyDiffers,         // the copy is changed or damaged too
    CopyUnreadable,      // the copy cannot be read
    CopyChanged,         // the copy changed while it was copied
    ChangedSinceListed,  // the photo changed since the run listed it: left alone
    CannotWrite,         // the restored file cannot be written beside it (a full disk, write protection)
    WrittenWrong,        // what was written reads back other than it was written
    CannotKeepDamaged,   // the damaged file cannot be kept under another name
    CannotReplace,       // the damaged file cannot be swapped out
};

bool Healed(HealOutcome outcome);

// The copy a photo is restored from, among those found, in the order they were
// found (the one at the same place first): the first that matches, whole or
// with the same picture. Where none does, the reason to say, and the copy it names.
struct CopyChoice {
    HealOutcome outcome;
    std::optional<size_t> copy;
};
CopyChoice ChooseCopy(const CatalogRecord& record, const std::vector<CopyFacts>& copies);

// The record of a photo restored from a copy that matches it: seen whole now.
// A copy with the same picture brings its own metadata, so the record holds
// its bytes; the time is the recorded one, which the restored file is given.
CatalogRecord RecordAfterRestore(const CatalogRecord& record, CopyMatch match, const CopyFacts& copy, uint64_t now);

// What was done with one photo, as the front ends tell it.
struct HealResult {
    std::wstring path;  // the photo's
    HealOutcome outcome = HealOutcome::NoCopy;
    std::wstring copy;    // the backup's copy it names, where any
    std::wstring detail;  // the system's text, where any
    uint64_t seenWhole = 0;  // when the catalog last saw the photo whole
    // Where the damaged file was kept: beside the photo, or moved to the
    // folder for suspects; empty where there was none, as for a missing photo.
    std::wstring keptAs;
    bool keptBeside = true;
};

// What was done, after the photo's path and a tab: "aus E:\Fotos\a.jpg
// wiederhergestellt (unversehrt wie am 03.05.2026)", and where the damaged file went.
std::wstring HealedText(const HealResult& result);

// Why a photo was not restored, as its reason goes on: "nicht
// wiederhergestellt: keine Kopie in der Sicherung gefunden".
std::wstring RefusalText(const HealResult& result);

// The last line: how many photos were restored and how many not.
std::wstring HealCountText(size_t healed, size_t refused, size_t unknown);

// The name the damaged file keeps beside the restored photo, outside the
// image masks: "a.jpg.beschädigt", then "a.jpg.2.beschädigt" and so on.
std::wstring KeptName(const std::wstring& photoName, unsigned attempt);

// How a backup folder lies to the checked folder. Each is given as the
// identities of the folder and of every folder above it, nearest first.
enum class FolderOverlap : uint8_t { None, Same, Inside, Holds };
FolderOverlap OverlapOf(const std::vector<FolderIdentity>& backupAndAbove,
                        const std::vector<FolderIdentity>& checkedAndAbove);

// Why the backup folder cannot serve, as a German sentence; empty for None.
std::wstring OverlapText(FolderOverlap overlap, const std::wstring& backupFolder);

}  // namespace kestrune
