#pragma once

#include <optional>
#include <string>

namespace kestrune {

// Where moving all entries puts one entry: the destination folder followed by
// the entry's part below the source folder. An entry that does not begin with
// the source folder text (compared ignoring case, as Windows compares paths)
// has no target, so a source field edited after the check run never sends a
// file to a mangled place.
std::optional<std::wstring> MoveAllTarget(const std::wstring& destinationFolder,
                                          const std::wstring& sourceFolder, const std::wstring& entry);

}  // namespace kestrune
