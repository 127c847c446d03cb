/*
 * Turns folder searches into listings and decides how long they are held. RunListings searches a
 * folder through ListFolder for all masks at once, hands the result to the asking pass and keeps a
 * copy for the later ones, cut down by AfterPass. PassListings keeps nothing and searches twice on
 * each call. A failed search still gives a listing, with the error in readError, so callers must
 * look there to tell an unreadable folder from an empty one.
 */
#include "check/run/FolderListing.h"

#include "platform/FolderSearch.h"

namespace kestrune {

namespace {

// What a kept listing costs besides its names: the map's node and key, the shared block.
constexpr size_t kKeptOverheadBytes = 128;

bool IsSubfolder(const FoundEntry& entry) {
    return entry.isFolder && entry.name != L"." && entry.name != L"..";
}

}  // namespace

std::shared_ptr<FolderListing> ListFolder(const std::wstring& folder,
                                          const std::function<void(uint64_t size)>& imageFileSize) {
    auto listing = std::make_shared<FolderListing>();
    listing->readError = SearchFolder(folder + L"*.*", false, [&](const FoundEntry& entry) {
        if (IsSubfolder(entry)) {
            listing->AddSubfolder(entry.name);
        } else if (!entry.isFolder) {
            // A file is stored under the first mask that takes it, so it belongs to one pass only.
            const int maskIndex = MaskIndexOf(entry.name);
            if (maskIndex < 0) return;
            listing->AddFile(entry.name, maskIndex, entry.size);
            if (imageFileSize) imageFileSize(entry.size);
        }
    });
    listing->identity = IdentifyFolder(folder);
    return listing;
}

FolderListing::Name FolderListing::Store(std::wstring_view name, int maskIndex, uint64_t bytes) {
    // The offset is read before the append, so it marks where this name will begin: "a.jpg" and
    // then "b.png" get offsets 0 and 5.
    const Name stored{static_cast<uint32_t>(names_.size()), static_cast<uint16_t>(name.size()),
                      static_cast<int16_t>(maskIndex), bytes};
    names_.append(name);
    return stored;
}

std::shared_ptr<FolderListing> FolderListing::AfterPass(int maskIndex) const {
    auto later = std::make_shared<FolderListing>();
    // After pass 1 the files of masks 2 to 4 remain; after pass 4 only the subfolders do, which
    // every pass needs to descend.
    for (const Name& file : files_)
        if (file.maskIndex > maskIndex) later->AddFile(NameOf(file), file.maskIndex, file.bytes);
    for (const Name& subfolder : subfolders_) later->AddSubfolder(NameOf(subfolder));
    // The walk compares identities to notice a folder that leads back to itself, so a reused
    // listing must carry it too.
    later->identity = identity;
    later->readError = readError;
    return later;
}

size_t FolderListing::Compact() {
    names_.shrink_to_fit();
    files_.shrink_to_fit();
    subfolders_.shrink_to_fit();
    return sizeof *this + names_.capacity() * sizeof(wchar_t) +
           (files_.capacity() + subfolders_.capacity()) * sizeof(Name);
}

void FolderListing::AddFile(std::wstring_view name, int maskIndex, uint64_t bytes) {
    files_.push_back(Store(name, maskIndex, bytes));
}

void FolderListing::AddSubfolder(std::wstring_view name) { subfolders_.push_back(Store(name, -1, 0)); }

SharedListing RunListings::ListingOf(const std::wstring& folder, int maskIndex) {
    // pass_ still holds the pass just ended, so this must come before it is set: going from pass 1
    // to 2 drops the entries last used in pass 0.
    if (maskIndex != pass_) DropListingsUnusedSince(pass_);
    pass_ = maskIndex;
    const auto found = kept_.find(folder);
    // This is a copy of the shared pointer, so the listing outlives the erasure of its entry
    // below.
    const SharedListing listing = found != kept_.end() ? found->second.listing : ListFolder(folder);
    if (found != kept_.end()) {
        // The old entry leaves the budget first, so its smaller successor is not measured on top
        // of it.
        keptBytes_ -= found->second.bytes;
        kept_.erase(found);
    }
    std::shared_ptr<FolderListing> later = listing->AfterPass(maskIndex);
    const size_t bytes = later->Compact() + folder.size() * sizeof(wchar_t) + kKeptOverheadBytes;
    if (keptBytes_ + bytes <= budgetBytes_) {
        kept_.emplace(folder, Kept{std::move(later), bytes, maskIndex});
        keptBytes_ += bytes;
    }
    return listing;
}

void RunListings::DropListingsUnusedSince(int pass) {
    std::erase_if(kept_, [&](const auto& entry) {
        if (entry.second.lastPass >= pass) return false;
        keptBytes_ -= entry.second.bytes;
        return true;
    });
}

SharedListing PassListings::ListingOf(const std::wstring& folder, int maskIndex) {
    auto listing = std::make_shared<FolderListing>();
    const ImageMask& mask = kImageMasks[static_cast<size_t>(maskIndex)];
    const unsigned long filesError = SearchFolder(folder + std::wstring(mask.text), true, [&](const FoundEntry& entry) {
        // A Windows search pattern can also match a file's short 8.3 name, so the long name is
        // checked again.
        if (MatchesMask(entry.name, mask)) listing->AddFile(entry.name, maskIndex, entry.size);
    });
    const unsigned long foldersError = SearchFolder(folder + L"*.*", false, [&](const FoundEntry& entry) {
        if (IsSubfolder(entry)) listing->AddSubfolder(entry.name);
    });
    listing->readError = filesError != 0 ? filesError : foldersError;
    listing->identity = IdentifyFolder(folder);
    return listing;
}

}  // namespace kestrune
