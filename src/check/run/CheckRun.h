#pragma once

#include "check/run/CheckRunHost.h"
#include "check/run/FolderListing.h"

#include <optional>
#include <string>

namespace kestrune {

// The check run behind "Dateien überprüfen ...": normalises the source folder
// text, empties the suspect list and walks the tree once per image mask, with
// the inputs locked throughout. Nothing happens when the source text is empty.
// A thorough run judges the files on several threads and lists them in the
// same order.
void RunCheck(CheckRunHost& host);

// The same run with the folder names taken from the given source.
void RunCheck(CheckRunHost& host, ListingSource& listings);

// The folder of the catalog of checksums that a thorough run of the folder,
// however its text spells it, compares with: the folder itself or the
// nearest above it that keeps one; nothing where none does.
std::optional<std::wstring> ChecksumsFolderFor(const std::wstring& folderText);

}  // namespace kestrune
