#pragma once

#include "check/catalog/CatalogRecord.h"

#include <optional>
#include <string_view>

namespace kestrune {

// Where a catalog keeps its records, each under the path of its file
// relative to the catalog's folder; paths that differ only in the case of
// A to Z name one record. Writes stand once committed; a transaction
// begins at once and after every commit.
class CatalogStore {
public:
    virtual ~CatalogStore() = default;
    virtual std::optional<CatalogRecord> Find(std::wstring_view path) = 0;
    // Whether Put may be called: false for a catalog that opened for reading only.
    virtual bool Writable() const = 0;
    virtual void Put(std::wstring_view path, const CatalogRecord& record) = 0;
    virtual void Commit() = 0;
};

}  // namespace kestrune
