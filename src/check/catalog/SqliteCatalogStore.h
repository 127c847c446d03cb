#pragma once

#include "check/catalog/CatalogStore.h"

#include <exception>
#include <memory>
#include <string>

namespace kestrune {

// Why a catalog file cannot be used.
enum class CatalogFault : uint8_t {
    Damaged,      // not a catalog, or one whose file is damaged
    TooNew,       // written by a later version of the program
    InUse,        // another run holds it
    NotWritable,  // it cannot be made or written where it lies
};

class CatalogUnusable : public std::exception {
public:
    CatalogUnusable(CatalogFault fault, unsigned long systemError) : fault_(fault), systemError_(systemError) {}
    CatalogFault Fault() const { return fault_; }
    // The system's error code where the file system gave one, else 0.
    unsigned long SystemError() const { return systemError_; }
    const char* what() const noexcept override { return "catalog unusable"; }

private:
    CatalogFault fault_;
    unsigned long systemError_;
};

// The catalog's version of its tables, which a later version may change.
// Version 2 tells paths apart by case; a catalog of version 1 is made so when it opens for writing.
inline constexpr int kCatalogSchemaVersion = 2;

// Opens the catalog file at path, for this process alone until the store
// goes; makes it where create is set and there is none. One that opens for
// reading only is still compared with. A damaged catalog, or one of a later
// version, is left as it is. Raises CatalogUnusable.
std::unique_ptr<CatalogStore> OpenSqliteCatalog(const std::wstring& path, bool create);

// What an SQLite error from a catalog's store means for its use.
CatalogUnusable CatalogFaultOf(const std::exception& error);

}  // namespace kestrune
