#pragma once

#include "check/run/CheckRunHost.h"
#include "check/run/EventPacer.h"
#include "check/run/FileJudging.h"
#include "check/run/FolderListing.h"
#include "check/run/UnreadableFolders.h"

#include <functional>
#include <string>

namespace kestrune {

// Walks a folder tree: a folder first, then, when enter says so, each of its
// subfolders depth first in the order of its listing. list gives the listing
// of a folder text ending in "\"; enter is told of each folder walked, with
// its listing, and answers whether its subfolders are walked too.
//
// The walk keeps its own stack, so trees of any depth cost no machine stack,
// and it never enters a folder that is already on its way down, so a linked
// folder that points back to an ancestor ends instead of recursing forever.
void WalkFolders(const std::wstring& folder, const std::function<SharedListing(const std::wstring&)>& list,
                 const std::function<bool(const std::wstring&, const FolderListing&)>& enter);

// Walks a folder for one mask: the folder's own matching files first, then,
// when subfolders are included, each subfolder depth first in the order the
// folder search returned them. Each file is handed to judging as folder + name;
// a folder that cannot be read, or not to its end, is noted in unreadable.
void ScanFolder(const std::wstring& folder, int maskIndex, CheckRunHost& host, ListingSource& listings,
                EventPacer& pacer, FileJudging& judging, UnreadableFolders& unreadable);

}  // namespace kestrune
