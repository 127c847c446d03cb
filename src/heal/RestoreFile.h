#pragma once

#include "check/catalog/CatalogRecord.h"
#include "heal/HealDecisions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

// What the system says of a file now, without opening it; nothing where
// there is no file at the path.
std::optional<FileState> CurrentState(const std::wstring& path);

// One photo to restore from a copy in the backup.
struct RestoreOrder {
    std::wstring copy;
    std::wstring photo;
    Checksum expected;  // what the bytes written must sum to
    uint64_t modified;  // the last write the restored photo is given, in 100 ns ticks since 1601
    // The damaged photo as the heal found it; nothing where it was missing.
    std::optional<FileState> damaged;
};

struct RestoreDone {
    HealOutcome outcome;
    std::wstring detail;  // the system's text, where any
    std::wstring keptAs;  // the damaged file's new name beside the photo, full; empty for a missing photo
};

// Restores the photo from the copy so that a process ended at any instant
// leaves at the photo's name either the damaged file or the restored one,
// never neither and never a part of one, and the damaged file never lost:
// the copy is written beside it under a temporary name that no image mask
// takes, flushed, read back and its checksum checked, and given the recorded
// last write; the damaged file is kept under a name of its own beside it (a
// second name of the same file where the volume allows, else a flushed copy);
// only then does the restored file take the photo's name, in one step. A
// photo that changed since the heal found it, or one that appeared where it
// was missing, is left alone. buffer: reused from file to file.
RestoreDone RestoreFromCopy(const RestoreOrder& order, std::vector<char>& buffer);

}  // namespace kestrune
