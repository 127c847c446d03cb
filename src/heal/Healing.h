#pragma once

#include "heal/HealDecisions.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

// Where photos are healed from, and what of the run that listed them counts.
struct HealRequest {
    std::wstring backupFolder;   // full
    std::wstring checkedFolder;  // the folder the run checked, ending in "\"
    // Where the damaged files go, their folders below the checked folder
    // rebuilt, as moving all entries does; empty: each stays beside its photo.
    std::wstring suspectsFolder;
};

// What healing did with the listed photos.
struct HealReport {
    // Each listed photo that the catalog knows, in the order listed.
    std::vector<HealResult> results;
    // Listed photos that the catalog does not know: left as they are.
    size_t unknown = 0;
    // What kept the heal from starting, or from keeping the catalog up to
    // date, as a German sentence; empty where nothing did.
    std::wstring problem;

    size_t HealedCount() const;
    size_t RefusedCount() const { return results.size() - HealedCount(); }
    // The last line a front end shows: how many were healed and how many not.
    std::wstring CountText() const { return HealCountText(HealedCount(), RefusedCount(), unknown); }
};

// Why the backup folder cannot serve the checked folder, as a German
// sentence: it is missing, it is the checked folder, lies inside it or holds
// it; nothing where it can serve.
std::optional<std::wstring> BackupFolderProblem(const std::wstring& backupFolder, const std::wstring& checkedFolder);

// Heals the listed photos of a check run from copies in the backup folder,
// each copy checked against the record that the checked folder's catalog
// keeps of its photo: at the same place below the backup folder as the photo
// below the catalog's folder, else anywhere in the backup by its recorded
// size and whole content. A photo is restored only from a copy whole as
// recorded, or with the recorded image data; its record is then seen whole
// now. told hears of each photo as it is done with, in the order listed.
HealReport HealFromBackup(const HealRequest& request, const std::vector<std::wstring>& listed,
                          const std::function<void(const HealResult&)>& told = nullptr);

}  // namespace kestrune
