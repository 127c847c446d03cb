/*
 * Times looking up every file of a made-up archive in its catalog, then reconciling the catalog
 * with what was found. The records are stored once; the photos themselves are never created. Each
 * round opens the catalog anew and must do its lookups before the reconcile, which works on the
 * same Catalog object.
 */
#include "ReconcileCost.h"

#include "ScratchFolder.h"
#include "Stopwatch.h"

#include "check/catalog/Catalog.h"
#include "check/catalog/CatalogFile.h"
#include "check/catalog/SqliteCatalogStore.h"
#include "platform/Error.h"

#include <string>

namespace kestrune::bench {

namespace {

// Paths as a camera archive has them: a thousand folders of photos.
std::wstring PathOf(size_t i) {
    // For i = 23456 this gives Jahr 2003\Ordner 23\IMG_123456.jpg. The number in the file name
    // keeps paths distinct.
    return L"Jahr " + std::to_wstring(2000 + i / 1000 % 20) + L"\\Ordner " + std::to_wstring(i / 1000) + L"\\IMG_" +
           std::to_wstring(100000 + i) + L".jpg";
}

CatalogRecord RecordOf(size_t i) {
    CatalogRecord record{{12'000 + i % 5000, 133'600'000'001'234'567 + i}, {}, 133'500'000'000'000'000,
                         133'550'000'000'000'000, 1};
    // Fills both sums from i: for i = 8, byte 3 is 4 in content and 10 in image. The bound is
    // content's length, so image must be no shorter.
    for (size_t at = 0; at < record.sums.content.bytes.size(); ++at) {
        record.sums.content.bytes[at] = static_cast<uint8_t>((i >> (at % 8)) + at);
        record.sums.image.bytes[at] = static_cast<uint8_t>((i >> (at % 8)) + at * 3);
    }
    return record;
}

}  // namespace

std::vector<ReconcileRound> MeasureReconcileCost(size_t records, int rounds) {
    ScratchFolder scratch(L"kestrune-reconcile");
    const std::wstring file = scratch.FilePath(kCatalogFileName);
    // Only registers the journal's name, so that one left behind does not keep the folder from
    // being removed.
    scratch.FilePath(std::wstring(kCatalogFileName) + L"-journal");
    const std::wstring folder = file.substr(0, file.size() - std::wstring(kCatalogFileName).size());
    {
        const std::unique_ptr<CatalogStore> store = OpenSqliteCatalog(file, true);
        for (size_t i = 0; i < records; ++i) store->Put(PathOf(i), RecordOf(i));
        store->Commit();
    }
    std::vector<std::wstring> paths;
    paths.reserve(records);
    // Built beforehand to keep string work out of the lookup timing.
    for (size_t i = 0; i < records; ++i) paths.push_back(folder + PathOf(i));

    std::vector<ReconcileRound> measured;
    for (int round = 0; round < rounds; ++round) {
        Catalog catalog(OpenSqliteCatalog(file, false), file, folder);
        size_t found = 0;
        const double findMs = 1000 * SecondsOf([&] {
            for (const std::wstring& path : paths) found += catalog.Find(path).has_value();
        });
        // A lookup without a record would time a different case.
        if (found != records) throw Error(L"the catalog lost records");
        size_t missing = 0;
        const double reconcileMs =
            1000 * SecondsOf([&] { missing = catalog.Reconcile(WalkedPart{folder, true, {}}).size(); });
        measured.push_back(ReconcileRound{findMs, reconcileMs, missing});
    }
    return measured;
}

}  // namespace kestrune::bench
