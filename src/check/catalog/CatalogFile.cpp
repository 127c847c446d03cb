#include "check/catalog/CatalogFile.h"

#include "check/catalog/CatalogProblem.h"
#include "check/catalog/Sqlite.h"
#include "check/catalog/SqliteCatalogStore.h"
#include "platform/FileServices.h"
#include "platform/PathText.h"

#include <algorithm>

namespace kestrune {

namespace {

// The folder above, or nothing at the top: a drive's root, a share, or the
// first folder of a relative path.
std::optional<std::wstring> FolderAbove(const std::wstring& folder) {
    const std::wstring above = ExtractFolderPart(ExcludeTrailingDelimiter(folder));
    if (above.empty() || above.back() != L'\\' || above.size() >= folder.size()) return std::nullopt;
    // "\\server\" names no folder, and asking for one costs a look into the network.
    if (above.starts_with(L"\\\\") && std::count(above.begin(), above.end(), L'\\') < 4) return std::nullopt;
    return above;
}

}  // namespace

std::optional<std::wstring> FindCatalogFolder(const std::wstring& folderText) {
    if (folderText.empty()) return std::nullopt;
    std::optional<std::wstring> folder = IncludeTrailingDelimiter(folderText);
    for (; folder; folder = FolderAbove(*folder))
        if (FileExists(*folder + kCatalogFileName)) return folder;
    return std::nullopt;
}

namespace {

// Does what keep says with the store of the catalog that keeps the file at
// path and the file's path relative to it; false where there is no catalog,
// or none that can be used.
bool WithStoreOf(const std::wstring& path, bool (*keep)(CatalogStore&, std::wstring_view)) {
    const std::optional<std::wstring> folder = FindCatalogFolder(ExtractFolderPart(path));
    if (!folder) return false;
    try {
        const std::unique_ptr<CatalogStore> store = OpenSqliteCatalog(*folder + kCatalogFileName, false);
        return keep(*store, std::wstring_view(path).substr(folder->size()));
    } catch (const CatalogUnusable&) {
        return false;
    } catch (const SqliteError&) {
        return false;
    }
}

}  // namespace

bool CatalogKeeps(const std::wstring& path) {
    return WithStoreOf(path, [](CatalogStore& store, std::wstring_view relative) {
        return store.Find(relative).has_value();
    });
}

bool ForgetRecordOf(const std::wstring& path) {
    return WithStoreOf(path, [](CatalogStore& store, std::wstring_view relative) {
        if (!store.Writable() || !store.Remove(relative)) return false;
        store.Commit();
        return true;
    });
}

std::unique_ptr<Catalog> OpenCatalogFor(const std::wstring& folderText, CatalogUse use,
                                        const std::function<void(const std::wstring&)>& tell) {
    if (use == CatalogUse::None) return nullptr;
    const std::optional<std::wstring> kept = FindCatalogFolder(folderText);
    if (!kept && use != CatalogUse::Keep) return nullptr;
    const std::wstring folder = kept ? *kept : IncludeTrailingDelimiter(folderText);
    const std::wstring file = folder + kCatalogFileName;
    try {
        return std::make_unique<Catalog>(OpenSqliteCatalog(file, !kept), file, folder);
    } catch (const CatalogUnusable& problem) {
        tell(CatalogProblemText(problem, file, !kept));
        return nullptr;
    }
}

}  // namespace kestrune
