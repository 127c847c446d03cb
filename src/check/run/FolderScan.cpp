/*
 * Walks a folder tree on an explicit stack and hands the matching files to the judging.
 * WalkFolders knows only its two callbacks: list fetches a folder's listing, enter acts on it and
 * decides on the descent. ScanFolder fills them in so that a folder's read error is noted and the
 * pacer ticked before its files are judged.
 */
#include "check/run/FolderScan.h"

#include "platform/FileServices.h"
#include "platform/PathText.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace kestrune {

namespace {

struct Frame {
    std::wstring folder;
    SharedListing listing;
    bool includeSubfolders;
    size_t nextSubfolder = 0;
};

bool OnPath(const std::vector<Frame>& path, const FolderListing& listing) {
    // Two empty optionals compare equal, so without the first test a folder of unknown identity
    // would pass for its equally unknown ancestor and be skipped.
    return listing.identity && std::any_of(path.begin(), path.end(), [&](const Frame& frame) {
               return frame.listing->identity == listing.identity;
           });
}

void ScanFiles(const std::wstring& folder, const FolderListing& listing, int maskIndex, FileJudging& judging) {
    listing.ForEachFile(maskIndex, [&](std::wstring_view name, uint64_t bytes) {
        std::wstring path = folder;
        path.append(name);
        judging.Judge(std::move(path), bytes);
    });
}

}  // namespace

void WalkFolders(const std::wstring& folder, const std::function<SharedListing(const std::wstring&)>& list,
                 const std::function<bool(const std::wstring&, const FolderListing&)>& enter) {
    std::vector<Frame> path;
    auto walk = [&](std::wstring folderText) {
        SharedListing listing = list(folderText);
        // Only the folders on the way down are compared, so one reached twice by separate branches
        // is walked twice.
        if (OnPath(path, *listing)) return;
        const bool includeSubfolders = enter(folderText, *listing);
        path.push_back(Frame{std::move(folderText), std::move(listing), includeSubfolders});
    };

    walk(folder);
    while (!path.empty()) {
        Frame& top = path.back();
        if (!top.includeSubfolders || top.nextSubfolder == top.listing->SubfolderCount()) {
            path.pop_back();
            continue;
        }
        std::wstring subfolder = top.folder;
        // The index moves on and the text is copied before walk runs, because its push_back may
        // move the frames and leave top dangling.
        subfolder.append(top.listing->Subfolder(top.nextSubfolder++));
        // The listing may come from an earlier pass, and the subfolder may have gone since.
        if (FolderExists(subfolder)) walk(IncludeTrailingDelimiter(subfolder));
    }
}

void ScanFolder(const std::wstring& folder, int maskIndex, CheckRunHost& host, ListingSource& listings,
                EventPacer& pacer, FileJudging& judging, UnreadableFolders& unreadable) {
    WalkFolders(
        folder,
        [&](const std::wstring& folderText) {
            SharedListing listing = listings.ListingOf(folderText, maskIndex);
            if (listing->readError != 0) unreadable.Note(folderText, listing->readError);
            pacer.Tick();
            return listing;
        },
        [&](const std::wstring& folderText, const FolderListing& listing) {
            ScanFiles(folderText, listing, maskIndex, judging);
            return host.IncludeSubfolders();
        });
}

}  // namespace kestrune
