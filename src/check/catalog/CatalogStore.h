#pragma once

#include "check/catalog/CatalogRecord.h"

#include <functional>
#include <optional>
#include <string_view>

namespace kestrune {

// Where a catalog keeps its records, each under the path of its file
// relative to the catalog's folder, as the file system spells it: paths
// that differ in case name two records. Writes stand once committed; a
// transaction begins at once and after every commit.
class CatalogStore {
public:
    using Visit = std::function<void(std::wstring_view path, const CatalogRecord& record)>;

    virtual ~CatalogStore() = default;
    virtual std::optional<CatalogRecord> Find(std::wstring_view path) = 0;
    // Whether Put and Remove may be called: false for a catalog that opened for reading only.
    virtual bool Writable() const = 0;
    // Whether it was made for this run, and so holds only what the run put into it.
    virtual bool Made() const { return false; }
    virtual void Put(std::wstring_view path, const CatalogRecord& record) = 0;
    // Whether there was a record to remove.
    virtual bool Remove(std::wstring_view path) = 0;
    // Each record whose path begins with prefix, in the order of the paths.
    virtual void ForEachFrom(std::wstring_view prefix, const Visit& visit) = 0;
    // The same paths alone, which costs less than their records.
    virtual void ForEachPathFrom(std::wstring_view prefix, const std::function<void(std::wstring_view path)>& visit) = 0;
    virtual void Commit() = 0;
};

}  // namespace kestrune
