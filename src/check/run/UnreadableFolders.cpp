/*
 * Collects the folders a run could not read and words the German message about them. However many
 * there are, Text names only the first one noted, together with its error.
 */
#include "check/run/UnreadableFolders.h"

#include "platform/Error.h"

#include <algorithm>

namespace kestrune {

void UnreadableFolders::Note(const std::wstring& folder, unsigned long error) {
    // ScanFolder runs for one mask at a time and may note the same folder again, so a known path
    // keeps its first error and counts once.
    if (std::none_of(folders_.begin(), folders_.end(), [&](const Folder& known) { return known.path == folder; }))
        folders_.push_back(Folder{folder, error});
}

std::vector<std::wstring> UnreadableFolders::Folders() const {
    std::vector<std::wstring> paths;
    for (const Folder& folder : folders_) paths.push_back(folder.path);
    return paths;
}

std::wstring UnreadableFolders::Text() const {
    if (folders_.empty()) return {};
    const Folder& first = folders_.front();
    const std::wstring named = L"\u201E" + first.path + L"\u201C";
    const std::wstring which = folders_.size() == 1 ? L"Der Ordner " + named + L" kann nicht gelesen werden"
                                                    : std::to_wstring(folders_.size()) +
                                                          L" Ordner können nicht gelesen werden, etwa " + named;
    const std::wstring because = SystemErrorText(first.error);
    // Without a system text for the error, the colon is left out too.
    return which + (because.empty() ? L"" : L": " + because) +
           L". Was darin liegt, ist nicht geprüft und gilt nicht als fehlend.";
}

}  // namespace kestrune
