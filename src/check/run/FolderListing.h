#pragma once

#include "check/run/ImageMasks.h"
#include "platform/FileServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrune {

// What the passes of a check run need of one folder: the file names that an
// image mask takes with their sizes and the subfolder names, each in the
// order the folder search returned them, and the folder's identity.
class FolderListing {
public:
    void AddFile(std::wstring_view name, int maskIndex, uint64_t bytes);
    void AddSubfolder(std::wstring_view name);

    template <typename Visit>
    void ForEachFile(int maskIndex, Visit&& visit) const {
        for (const Name& file : files_)
            if (file.maskIndex == maskIndex) visit(NameOf(file), file.bytes);
    }
    size_t SubfolderCount() const { return subfolders_.size(); }
    std::wstring_view Subfolder(size_t i) const { return NameOf(subfolders_[i]); }

    // A copy with only what the passes after the given one need: their files and the subfolders.
    std::shared_ptr<FolderListing> AfterPass(int maskIndex) const;
    // Gives back what the names were allocated beyond their size; returns the bytes kept.
    size_t Compact();

    std::optional<FolderIdentity> identity;
    // The system's error that kept the search from the folder or its rest; 0 where it read it all.
    unsigned long readError = 0;

private:
    // Names share one buffer, so a folder of thousands of files costs a few allocations.
    struct Name {
        uint32_t offset;
        uint16_t length;  // a file name has at most 255 characters
        int16_t maskIndex;
        uint64_t bytes;  // of a file, as the search reported it
    };
    std::wstring_view NameOf(const Name& name) const {
        return std::wstring_view(names_).substr(name.offset, name.length);
    }
    Name Store(std::wstring_view name, int maskIndex, uint64_t bytes);

    std::wstring names_;
    std::vector<Name> files_;
    std::vector<Name> subfolders_;
};

using SharedListing = std::shared_ptr<const FolderListing>;

// Lists a folder with one search for "*.*": the names an image mask takes, the
// subfolders and the folder's identity. Each listed file's size in bytes goes
// to imageFileSize, where given, as the search reports it.
std::shared_ptr<FolderListing> ListFolder(const std::wstring& folder,
                                          const std::function<void(uint64_t size)>& imageFileSize = nullptr);

// Where the walk takes a folder's names from.
class ListingSource {
public:
    virtual ~ListingSource() = default;
    virtual SharedListing ListingOf(const std::wstring& folder, int maskIndex) = 0;
};

// Lists each folder text once per run with one search; later passes reuse the
// names as long as what is kept stays within a budget of bytes, so a run's
// memory does not grow with the tree. What is kept of a folder shrinks pass by
// pass to what the later passes need. A listing beyond the budget serves its
// own pass only, and the next pass lists that folder again. A listing that a
// whole pass did not use (a folder text the run no longer walks) is dropped.
// A different folder text is a different folder and is listed anew.
class RunListings : public ListingSource {
public:
    static constexpr size_t kDefaultBudgetBytes = size_t{16} << 20;

    explicit RunListings(size_t budgetBytes = kDefaultBudgetBytes) : budgetBytes_(budgetBytes) {}
    SharedListing ListingOf(const std::wstring& folder, int maskIndex) override;

private:
    struct Kept {
        SharedListing listing;
        size_t bytes;
        int lastPass;
    };
    void DropListingsUnusedSince(int pass);

    std::unordered_map<std::wstring, Kept> kept_;
    size_t budgetBytes_;
    size_t keptBytes_ = 0;
    int pass_ = 0;
};

// Searches anew on every pass: the files with the pass's mask, the subfolders with "*.*".
class PassListings : public ListingSource {
public:
    SharedListing ListingOf(const std::wstring& folder, int maskIndex) override;
};

}  // namespace kestrune
