/*
 * Sets the records a catalog holds for the walked part of its folder against the files the run
 * found there, comparing 64-bit checksums of paths. The constructor keeps in missing_ the records
 * whose file was not found. FoundElsewhere then takes out those whose content turns up under a
 * newly added path; it reads the new records from the store, so they must have been put there
 * before the call.
 */
#include "check/catalog/WalkedRecords.h"

#include "check/catalog/CatalogRules.h"

#include <xxhash.h>

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace kestrune {

namespace {

// Cuts by length alone, so path must begin with folder. "D:\a\b\" below "D:\a\" gives "b\"; the
// folder itself gives an empty prefix, which every record matches.
std::wstring_view Below(std::wstring_view path, std::wstring_view folder) {
    return path.substr(std::min(folder.size(), path.size()));
}

// Whether the run walked the place of a record, by its path relative to the catalog's folder.
class WalkedPlaces {
public:
    WalkedPlaces(const std::wstring& folder, const WalkedPart& walked)
        : prefix_(Below(walked.folder, folder)), subfolders_(walked.subfolders) {
        for (const std::wstring& unreadable : walked.unreadable) unreadable_.emplace_back(Below(unreadable, folder));
    }
    const std::wstring& Prefix() const { return prefix_; }
    bool Walked(std::wstring_view path) const {
        if (!path.starts_with(prefix_)) return false;
        // With prefix "b\", the record "b\x.jpg" counts as walked without subfolders, and
        // "b\c\x.jpg" does not.
        if (!subfolders_ && path.find(L'\\', prefix_.size()) != std::wstring_view::npos) return false;
        return std::none_of(unreadable_.begin(), unreadable_.end(),
                            [&](const std::wstring& unreadable) { return path.starts_with(unreadable); });
    }

private:
    std::wstring prefix_;
    bool subfolders_;
    std::vector<std::wstring> unreadable_;
};

}  // namespace

uint64_t PathKey(std::wstring_view path) { return XXH3_64bits(path.data(), path.size() * sizeof(wchar_t)); }

uint64_t ContentKey(const CatalogRecord& record) {
    // The size is the seed, so it counts in the key too. Equal keys are only a hint;
    // FoundElsewhere compares the full values.
    return XXH3_64bits_withSeed(record.sums.content.bytes.data(), record.sums.content.bytes.size(),
                                record.state.size);
}

WalkedRecords::WalkedRecords(CatalogStore& store, const std::wstring& folder, const WalkedPart& walked,
                             std::deque<uint64_t> found)
    : store_(store) {
    const WalkedPlaces places(folder, walked);
    prefix_ = places.Prefix();
    // Over an unchanged archive every record's file is found: one pass over
    // the paths alone tells, by their checksums, and only a record missing
    // is read whole, in a second pass.
    std::vector<uint64_t> recorded;
    store_.ForEachPathFrom(prefix_, [&](std::wstring_view path) {
        if (places.Walked(path)) recorded.push_back(PathKey(path));
    });
    // set_difference needs both lists sorted, and leaves missing sorted for the binary_search
    // below.
    std::sort(recorded.begin(), recorded.end());
    std::sort(found.begin(), found.end());
    std::vector<uint64_t> missing;
    std::set_difference(recorded.begin(), recorded.end(), found.begin(), found.end(), std::back_inserter(missing));
    if (missing.empty()) return;
    store_.ForEachFrom(prefix_, [&](std::wstring_view path, const CatalogRecord& record) {
        if (places.Walked(path) && std::binary_search(missing.begin(), missing.end(), PathKey(path)))
            missing_.push_back(Left{std::wstring(path), record});
    });
}

std::vector<WalkedRecords::Move> WalkedRecords::FoundElsewhere(const std::vector<AddedFile>& added) {
    if (missing_.empty() || added.empty()) return {};
    std::unordered_multimap<uint64_t, size_t> missingByContent;
    // The map holds indexes into missing_, which must therefore keep its order until the moves are
    // made.
    for (size_t i = 0; i < missing_.size(); ++i) missingByContent.emplace(ContentKey(missing_[i].record), i);
    std::vector<uint64_t> candidates;
    for (const AddedFile& file : added)
        if (missingByContent.contains(file.content)) candidates.push_back(file.path);
    if (candidates.empty()) return {};
    std::sort(candidates.begin(), candidates.end());

    std::vector<Move> moves;
    std::vector<bool> claimed(missing_.size());
    store_.ForEachFrom(prefix_, [&](std::wstring_view path, const CatalogRecord& record) {
        if (!std::binary_search(candidates.begin(), candidates.end(), PathKey(path))) return;
        const auto [first, last] = missingByContent.equal_range(ContentKey(record));
        for (auto it = first; it != last; ++it) {
            const Left& left = missing_[it->second];
            // A missing record moves only once: of two added copies of its file, the first visited
            // takes it and the other stays a plain addition.
            if (claimed[it->second] || left.record.state.size != record.state.size ||
                left.record.sums.content != record.sums.content)
                continue;
            claimed[it->second] = true;
            moves.push_back(Move{left.path, std::wstring(path), MovedRecord(left.record, record)});
            return;
        }
    });
    size_t at = 0;
    // Pairs each record with its flag by counting calls, so the predicate must run once per
    // record, front to back.
    std::erase_if(missing_, [&](const Left&) { return claimed[at++]; });
    return moves;
}

}  // namespace kestrune
