/*
 * Reads folders into listings in two ways. RunListings searches a folder once, keeps the files of
 * all masks with their mask index, and hands out the same listing on later calls; PassListings
 * searches anew on each call and takes the files of one mask only.
 */
#include "check/FolderListing.h"

#include "platform/FolderSearch.h"

namespace kestrune {

namespace {

bool IsSubfolder(const FoundEntry& entry) {
    return entry.isFolder && entry.name != L"." && entry.name != L"..";
}

}  // namespace

FolderListing::Name FolderListing::Store(std::wstring_view name, int maskIndex) {
    // The start is the length before appending: after a first name a.jpg, the next one starts at
    // 5. Offsets stay valid when names_ grows and moves its buffer, which pointers would not.
    const Name stored{static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), maskIndex};
    names_.append(name);
    return stored;
}

void FolderListing::AddFile(std::wstring_view name, int maskIndex) {
    files_.push_back(Store(name, maskIndex));
}

void FolderListing::AddSubfolder(std::wstring_view name) { subfolders_.push_back(Store(name, -1)); }

SharedListing RunListings::ListingOf(const std::wstring& folder, int) {
    SharedListing& cached = listings_[folder];
    if (!cached) {
        auto listing = std::make_shared<FolderListing>();
        SearchFolder(folder + L"*.*", false, [&](const FoundEntry& entry) {
            if (IsSubfolder(entry)) {
                listing->AddSubfolder(entry.name);
            } else if (!entry.isFolder) {
                const int maskIndex = MaskIndexOf(entry.name);
                if (maskIndex >= 0) listing->AddFile(entry.name, maskIndex);
            }
        });
        listing->identity = IdentifyFolder(folder);
        // Stored only once complete: if an exception ends the search, the map keeps an empty
        // pointer and the next call reads the folder again.
        cached = std::move(listing);
    }
    return cached;
}

SharedListing PassListings::ListingOf(const std::wstring& folder, int maskIndex) {
    auto listing = std::make_shared<FolderListing>();
    const ImageMask& mask = kImageMasks[static_cast<size_t>(maskIndex)];
    SearchFolder(folder + std::wstring(mask.text), true, [&](const FoundEntry& entry) {
        if (MatchesMask(entry.name, mask)) listing->AddFile(entry.name, maskIndex);
    });
    // A second search is needed because the mask would leave out subfolders whose names do not fit
    // it.
    SearchFolder(folder + L"*.*", false, [&](const FoundEntry& entry) {
        if (IsSubfolder(entry)) listing->AddSubfolder(entry.name);
    });
    listing->identity = IdentifyFolder(folder);
    return listing;
}

}  // namespace kestrune
