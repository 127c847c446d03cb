#pragma once

#include "check/catalog/Catalog.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

// The catalog's file, named so that a person browsing the folder knows it.
// Its name is no image's, so no run walks it, lists it or moves it; nor its
// journal, which has the same name and "-journal" after it.
inline constexpr wchar_t kCatalogFileName[] = L"Kestrune-Prüfsummen.db";

// Which catalog a thorough run uses.
enum class CatalogUse : uint8_t {
    None,       // none
    WhereKept,  // the one kept in the folder or above it, where there is one
    Keep,       // that one, or a new one in the folder
};

// The folder of the catalog that a run of folderText uses: that folder, or
// the nearest above it that has one; nothing where none has. It ends in "\".
std::optional<std::wstring> FindCatalogFolder(const std::wstring& folderText);

// The catalog a thorough run of folderText uses; nothing where it uses none,
// or where the one it would use cannot be used, which tell hears.
std::unique_ptr<Catalog> OpenCatalogFor(const std::wstring& folderText, CatalogUse use,
                                        const std::function<void(const std::wstring&)>& tell);

// Whether the catalog that a run of the file's folder uses keeps a record
// of the file; false where there is none, or none that can be opened.
bool CatalogKeeps(const std::wstring& path);

// Forgets the record of the file in the catalog that a run of its folder
// uses, as its user asked of a file that is gone; false where there is
// none, or the catalog cannot be written.
bool ForgetRecordOf(const std::wstring& path);

}  // namespace kestrune
