/*
 * Swaps an entry's source folder for the destination by length alone, so both folders need their
 * closing backslash.
 */
#include "actions/MoveAllTargets.h"

#include "platform/PathText.h"

namespace kestrune {

std::optional<std::wstring> MoveAllTarget(const std::wstring& destinationFolder,
                                          const std::wstring& sourceFolder, const std::wstring& entry) {
    if (!StartsWithIgnoringCase(entry, sourceFolder)) return std::nullopt;
    return destinationFolder + entry.substr(sourceFolder.size());
}

}  // namespace kestrune
