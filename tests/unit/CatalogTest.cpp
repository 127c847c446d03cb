/*
 * Tests the checksum catalog from its SQLite file up to the choice of a catalog for a run. The
 * store tests write real files and open them again, as what counts is what a later run finds; a
 * store holds its file while it lives, so they close one before opening the next. The Catalog
 * tests mostly use FakeStore and a clock set by hand, to count calls and to fail at will.
 * Read-only and full disks are played through on small mounted volumes, and those tests are
 * skipped where none can be mounted.
 */
#include "check/catalog/Catalog.h"
#include "check/catalog/CatalogFile.h"
#include "check/catalog/CatalogProblem.h"
#include "check/catalog/Sqlite.h"
#include "check/catalog/SqliteCatalogStore.h"
#include "platform/Error.h"
#include "platform/FileServices.h"

#include "SmallVolume.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using test::ReadAll;
using test::TempFolder;

// Records of different sizes compare as different, so the size serves as a name in the tests. The
// first content byte wraps at 256, which gives Record(300) a 44 there; the 7 in the last image
// byte shows whether a sum is stored to its end.
CatalogRecord Record(uint64_t size) {
    CatalogRecord record{{size, 133'600'000'001'234'567}, {}, 133'500'000'000'000'000, 133'550'000'000'000'000, 1};
    record.sums.content.bytes[0] = static_cast<uint8_t>(size);
    record.sums.image.bytes[15] = 7;
    return record;
}

// The folder must end in a backslash, since nothing is put between it and the name.
std::wstring CatalogIn(const std::wstring& folder) { return folder + kCatalogFileName; }

// Makes a catalog of count records.
void MakeCatalog(const std::wstring& path, int count) {
    // true lets the store make the file. Without the Commit at the end the records would be lost
    // when the store closes.
    const std::unique_ptr<CatalogStore> store = OpenSqliteCatalog(path, true);
    for (int i = 0; i < count; ++i) store->Put(L"Ordner\\Foto " + std::to_wstring(i) + L".jpg", Record(i));
    store->Commit();
}

std::string IntegrityOf(const std::wstring& path) {
    // This is a connection of its own, so no store may still hold the catalog.
    SqliteDatabase db(path, false);
    return db.Text("PRAGMA integrity_check");
}

TEST(CatalogStore, KeepsWhatWasCommittedUnderEachSpellingApart) {
    TempFolder temp;
    const std::wstring path = CatalogIn(temp.Path());
    {
        // The block closes the store, so the second half reads from the file and not from the
        // first store's memory.
        const std::unique_ptr<CatalogStore> store = OpenSqliteCatalog(path, true);
        EXPECT_TRUE(store->Writable());
        EXPECT_TRUE(store->Made());
        EXPECT_EQ(store->Find(L"Urlaub\\Strand.jpg"), std::nullopt);
        store->Put(L"Urlaub\\Strand.jpg", Record(1));
        // A second Put under the same path replaces the first, so Record(2) is expected below.
        store->Put(L"Urlaub\\Strand.jpg", Record(2));
        store->Put(L"Urlaub\\strand.jpg", Record(4));
        store->Put(L"Urlaub\\Insel\\Hafen.jpg", Record(5));
        store->Put(L"Urlaub 2\\Hafen.jpg", Record(6));
        store->Put(L"Urlaub\\Weg.jpg", Record(7));
        store->Commit();
        // No Commit follows, and closing the store must drop this record.
        store->Put(L"Urlaub\\Düne.jpg", Record(3));
    }
    {
        const std::unique_ptr<CatalogStore> store = OpenSqliteCatalog(path, false);
        EXPECT_FALSE(store->Made());
        EXPECT_EQ(store->Find(L"Urlaub\\Strand.jpg"), Record(2));
        EXPECT_EQ(store->Find(L"Urlaub\\strand.jpg"), Record(4));
        EXPECT_EQ(store->Find(L"URLAUB\\strand.JPG"), std::nullopt) << "another spelling is another file";
        EXPECT_EQ(store->Find(L"Urlaub\\Düne.jpg"), std::nullopt) << "put after the last commit";
        EXPECT_TRUE(store->Remove(L"Urlaub\\Weg.jpg"));
        // The result tells whether there was a record to remove.
        EXPECT_FALSE(store->Remove(L"Urlaub\\Weg.jpg"));
        std::vector<std::wstring> below;
        // The prefix ends in a backslash, which keeps "Urlaub 2\" out. The order is by character
        // code, with the capital S before the small one; Weg.jpg was removed above.
        store->ForEachFrom(L"Urlaub\\", [&](std::wstring_view at, const CatalogRecord&) { below.emplace_back(at); });
        EXPECT_EQ(below, (std::vector<std::wstring>{L"Urlaub\\Insel\\Hafen.jpg", L"Urlaub\\Strand.jpg",
                                                    L"Urlaub\\strand.jpg"}));
        size_t all = 0;
        // An empty prefix fits every path. Left are the two spellings of Strand.jpg and the two
        // files Hafen.jpg.
        store->ForEachFrom(L"", [&](std::wstring_view, const CatalogRecord&) { ++all; });
        EXPECT_EQ(all, 4u);
    }
    EXPECT_EQ(IntegrityOf(path), "ok");
}

TEST(CatalogStore, ACatalogOfTheFirstVersionKeepsItsRecordsAndTellsSpellingsApartOnceWritten) {
    TempFolder temp;
    const std::wstring path = CatalogIn(temp.Path());
    {
        SqliteDatabase db(path, true);
        // With COLLATE NOCASE on the key, Foto.jpg and foto.jpg are one row, and the second Put
        // below would replace the first. Both can be found later only if the table has been given
        // a key that minds case.
        db.Execute(
            "CREATE TABLE files (path TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, size INTEGER NOT NULL,"
            " modified INTEGER NOT NULL, content BLOB NOT NULL, image BLOB NOT NULL, whole_since INTEGER NOT NULL,"
            " seen_whole INTEGER NOT NULL, check_version INTEGER NOT NULL) WITHOUT ROWID;"
            "PRAGMA application_id = 1263752274; PRAGMA user_version = 1;");
    }
    {
        // This writes to the file as the first version left it. Record(1) must outlast the change
        // of the table as well as the next opening.
        const std::unique_ptr<CatalogStore> store = OpenSqliteCatalog(path, false);
        store->Put(L"Foto.jpg", Record(1));
        store->Commit();
    }
    {
        const std::unique_ptr<CatalogStore> store = OpenSqliteCatalog(path, false);
        store->Put(L"foto.jpg", Record(2));
        store->Commit();
        EXPECT_EQ(store->Find(L"Foto.jpg"), Record(1));
        EXPECT_EQ(store->Find(L"foto.jpg"), Record(2));
    }
    SqliteDatabase db(path, false);
    // The raw connection sees the version in the file itself; the store above is closed by now.
    EXPECT_EQ(db.Number("PRAGMA user_version"), kCatalogSchemaVersion);
    EXPECT_EQ(db.Text("PRAGMA integrity_check"), "ok");
}

TEST(CatalogStore, ACatalogThatCannotBeUsedIsLeftAsItIs) {
    TempFolder temp;
    struct Case {
        const char* what;
        // Gets the full path of the catalog to make. temp.Write wants a path below its folder, so
        // the cases cut the folder's own path off the front.
        std::function<void(const std::wstring&)> make;
        CatalogFault fault;
    } cases[] = {
        {"not a database", [&](const std::wstring& path) { temp.Write(path.substr(temp.Path().size()), std::string(5000, 'x')); },
         CatalogFault::Damaged},
        {"a page overwritten",
         [&](const std::wstring& path) {
             // Two thousand records spread over many pages, so the middle of the file is far from
             // its header. The 600 bytes are replaced by as many, which keeps the length: the
             // damage shows only to a check that looks past the header.
             MakeCatalog(path, 2000);
             std::string bytes = ReadAll(path);
             bytes.replace(bytes.size() / 2, 600, 600, '\xFF');
             temp.Write(path.substr(temp.Path().size()), bytes);
         },
         CatalogFault::Damaged},
        {"another program's database",
         [](const std::wstring& path) { SqliteDatabase(path, true).Execute("CREATE TABLE t (x); PRAGMA application_id = 7"); },
         CatalogFault::Damaged},
        {"written by a later version",
         [](const std::wstring& path) {
             MakeCatalog(path, 3);
             // This number must stay above kCatalogSchemaVersion for the case to mean a later
             // version, so it has to rise when the schema reaches it.
             SqliteDatabase(path, false).Execute("PRAGMA user_version = 3");
         },
         CatalogFault::TooNew},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file name of a catalog is fixed, so each case gets a numbered folder of its own.
        const std::wstring path = CatalogIn(temp.MakeFolder(std::to_wstring(++made)) + L"\\");
        c.make(path);
        const std::string before = ReadAll(path);
        try {
            OpenSqliteCatalog(path, false);
            // ADD_FAILURE does not end the test, so the bytes are compared even after a wrong
            // success.
            ADD_FAILURE() << "opened";
        } catch (const CatalogUnusable& unusable) {
            EXPECT_EQ(unusable.Fault(), c.fault);
        }
        // Byte for byte: a refused catalog is neither repaired nor converted nor replaced by a new
        // one.
        EXPECT_EQ(ReadAll(path), before);
    }
}

TEST(CatalogStore, ACatalogHeldByAnotherRunIsInUseUntilThatRunLetsGo) {
    TempFolder temp;
    const std::wstring path = CatalogIn(temp.Path());
    // Nothing is put or committed here, so holding the store open is by itself enough to keep
    // others out.
    std::unique_ptr<CatalogStore> first = OpenSqliteCatalog(path, true);
    try {
        OpenSqliteCatalog(path, false);
        ADD_FAILURE() << "opened twice";
    } catch (const CatalogUnusable& unusable) {
        EXPECT_EQ(unusable.Fault(), CatalogFault::InUse);
    }
    // Destroying the store gives the file free, and the same call as above now succeeds.
    first.reset();
    EXPECT_TRUE(OpenSqliteCatalog(path, false)->Writable());
}

TEST(CatalogStore, OnAReadOnlyVolumeACatalogIsComparedWithAndNoneIsMade) {
    TempFolder temp;
    test::SmallVolume volume(temp, L"volume", 1024);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    // The catalog and the empty folder have to be there before the volume becomes read-only.
    MakeCatalog(CatalogIn(volume.Path()), 10);
    // The volume is mounted at temp's folder "volume", so this folder lies on it.
    const std::wstring empty = temp.MakeFolder(L"volume\\empty") + L"\\";
    ASSERT_TRUE(volume.MakeReadOnly());
    const std::unique_ptr<CatalogStore> kept = OpenSqliteCatalog(CatalogIn(volume.Path()), false);
    EXPECT_FALSE(kept->Writable());
    // Reading still works without the right to write, so a run can compare with the catalog though
    // it records nothing.
    EXPECT_EQ(kept->Find(L"Ordner\\Foto 4.jpg"), Record(4));
    try {
        OpenSqliteCatalog(CatalogIn(empty), true);
        ADD_FAILURE() << "made a catalog";
    } catch (const CatalogUnusable& unusable) {
        EXPECT_EQ(unusable.Fault(), CatalogFault::NotWritable);
        // Why the file cannot be made, not why SQLite's last try, to open it for reading, failed; Wine
        // calls a volume mounted read-only access denied.
        EXPECT_TRUE(unusable.SystemError() == ERROR_WRITE_PROTECT || unusable.SystemError() == ERROR_ACCESS_DENIED)
            << unusable.SystemError();
    }
    // The failed attempt leaves neither a database nor a journal behind.
    EXPECT_TRUE(test::FolderContent(empty).empty());
}

// A folder or volume that takes no new file is write-protected, in those
// words, whatever the system calls it; any other reason is the system's.
TEST(CatalogProblem, ACatalogThatCannotBeMadeSaysWhy) {
    const std::wstring file = L"D:\\Fotos\\Kestrune-Prüfsummen.db";
    const std::wstring start = L"Der Prüfsummenkatalog \u201E" + file + L"\u201C kann nicht angelegt werden: ";
    const std::wstring end = L". Die Prüfung läuft ohne ihn.";
    // The first two reasons are fixed words, the same in every system language. The third is
    // fetched from the system at run time, since its wording depends on that language.
    const struct Case {
        unsigned long systemError;
        std::wstring why;
    } cases[] = {
        {ERROR_WRITE_PROTECT, L"Der Datenträger ist schreibgeschützt"},
        {ERROR_ACCESS_DENIED, L"Der Ordner ist schreibgeschützt"},
        {ERROR_DISK_FULL, SystemErrorText(ERROR_DISK_FULL)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatalogProblemText(CatalogUnusable(CatalogFault::NotWritable, c.systemError), file, true),
                  start + c.why + end);
}

// Counts what the catalog asks of its store, which fails where told.
class FakeStore final : public CatalogStore {
public:
    // std::less<> lets Find look up a string_view without making a string of it. The map sorts by
    // character code, and the lists of missing files expected below rely on that order.
    std::map<std::wstring, CatalogRecord, std::less<>> records;
    int commits = 0;
    int finds = 0;
    int puts = 0;
    bool writable = true;
    bool failFind = false;
    bool failPut = false;

    std::optional<CatalogRecord> Find(std::wstring_view path) override {
        ++finds;
        if (failFind) throw SqliteError(10, ERROR_CRC);
        const auto found = records.find(path);
        return found == records.end() ? std::nullopt : std::optional(found->second);
    }
    bool Writable() const override { return writable; }
    void Put(std::wstring_view path, const CatalogRecord& record) override {
        // Counted before the failure, so a test sees the attempt as well. Find does the same.
        ++puts;
        if (failPut) throw SqliteError(13, ERROR_DISK_FULL);
        records[std::wstring(path)] = record;
    }
    bool Remove(std::wstring_view path) override { return records.erase(std::wstring(path)) > 0; }
    void ForEachFrom(std::wstring_view prefix, const Visit& visit) override {
        // Goes through the whole map, so visit must not remove the record it is being shown.
        for (const auto& [path, record] : records)
            if (path.starts_with(prefix)) visit(path, record);
    }
    void ForEachPathFrom(std::wstring_view prefix, const std::function<void(std::wstring_view)>& visit) override {
        ForEachFrom(prefix, [&](std::wstring_view path, const CatalogRecord&) { visit(path); });
    }
    void Commit() override { ++commits; }
};

// The order of the members matters: catalog is built from store, so store comes first. The catalog
// owns the store, and the raw pointer is a way to look inside while the catalog lives. The clock
// captures this, so an object must stay where it was made.
struct CatalogOnFakeStore {
    uint64_t ms = 0;
    FakeStore* store = new FakeStore;
    Catalog catalog{std::unique_ptr<CatalogStore>(store), L"C:\\Fotos\\" + std::wstring(kCatalogFileName), L"C:\\Fotos\\",
                    [this] { return ms; }};
};

TEST(Catalog, WritesInTransactionsOfAFewSecondsAndAsTheRunEnds) {
    CatalogOnFakeStore fake;
    fake.catalog.Keep(L"C:\\Fotos\\a.jpg", Record(1), CatalogTally::Added);
    // One millisecond short of the interval, the second record is kept without a commit.
    fake.ms = Catalog::kCommitEveryMs - 1;
    fake.catalog.Keep(L"C:\\Fotos\\Urlaub\\b.jpg", Record(2), CatalogTally::Added);
    EXPECT_EQ(fake.store->commits, 0);
    fake.ms = Catalog::kCommitEveryMs;
    fake.catalog.Keep(L"C:\\Fotos\\c.jpg", Record(3), CatalogTally::Added);
    EXPECT_EQ(fake.store->commits, 1);
    EXPECT_EQ(fake.catalog.Find(L"C:\\Fotos\\Urlaub\\b.jpg"), Record(2)) << "kept by its path below the folder";
    // The store's keys are relative to the catalog's folder, while callers pass full paths.
    EXPECT_TRUE(fake.store->records.contains(L"Urlaub\\b.jpg"));
    // The third Keep has committed once; Close commits again without waiting for the interval.
    fake.catalog.Close();
    EXPECT_EQ(fake.store->commits, 2);
    EXPECT_EQ(fake.catalog.TakeProblem(), std::nullopt);
}

TEST(Catalog, AStoreThatFailsIsSaidOnceAndSparedFromThenOn) {
    CatalogOnFakeStore writing;
    writing.store->failPut = true;
    writing.catalog.Keep(L"C:\\Fotos\\a.jpg", Record(1), CatalogTally::Added);
    writing.catalog.Keep(L"C:\\Fotos\\b.jpg", Record(2), CatalogTally::Added);
    // The first failure ends the writing, so the second Keep no longer reaches the store.
    EXPECT_EQ(writing.store->puts, 1);
    const std::optional<std::wstring> full = writing.catalog.TakeProblem();
    ASSERT_TRUE(full);
    EXPECT_NE(full->find(L"kann nicht geschrieben werden"), std::wstring::npos) << *full;
    // Taking the problem clears it, so a run tells it once.
    EXPECT_EQ(writing.catalog.TakeProblem(), std::nullopt);
    writing.catalog.Find(L"C:\\Fotos\\a.jpg");
    EXPECT_EQ(writing.store->finds, 1) << "still compared with";

    // A failure to read weighs more than one to write: afterwards the store is neither searched
    // nor written to, as the single find and the missing put show.
    CatalogOnFakeStore reading;
    reading.store->failFind = true;
    EXPECT_EQ(reading.catalog.Find(L"C:\\Fotos\\a.jpg"), std::nullopt);
    reading.catalog.Find(L"C:\\Fotos\\b.jpg");
    reading.catalog.Keep(L"C:\\Fotos\\b.jpg", Record(2), CatalogTally::Added);
    EXPECT_EQ(reading.store->finds, 1);
    EXPECT_EQ(reading.store->puts, 0);
    const std::optional<std::wstring> unreadable = reading.catalog.TakeProblem();
    ASSERT_TRUE(unreadable);
    EXPECT_NE(unreadable->find(L"kann nicht gelesen werden"), std::wstring::npos) << *unreadable;
}

// A record of a file the run did not find is missing only where the run
// walked; one whose file the run recorded anew elsewhere moves along.
TEST(Catalog, NamesWhatItRecordedWhereTheRunWalkedAndFoundNothingAndFollowsWhatMoved) {
    // Record sets the first content byte from the size, this sets the second. Two files of 50
    // bytes can thus have different contents, as neu.jpg and x.jpg do below.
    const auto recordOf = [](uint64_t size, uint8_t content, uint64_t wholeSince) {
        CatalogRecord record = Record(size);
        record.sums.content.bytes[1] = content;
        record.wholeSince = record.seenWhole = wholeSince;
        return record;
    };
    constexpr uint64_t kNow = 133'700'000'000'000'000;
    // Both days lie well before kNow, so a moved record shows whether it brought its old
    // wholeSince along.
    const CatalogRecord moved = recordOf(50, 1, 133'000'000'000'000'000);
    const CatalogRecord renamed = recordOf(60, 2, 133'100'000'000'000'000);
    struct Case {
        const char* what;
        bool subfolders;
        // Folders the run could not look into. Records below them are left alone, as nobody knows
        // whether their files are still there; d.jpg is thus not missing in the third case.
        std::vector<std::wstring> unreadable;
        // In the store's order: the capitals of Sub and Zu sort before the small b.
        std::vector<std::wstring> missing;
    } cases[] = {
        {"with subfolders", true, {}, {L"C:\\Fotos\\Jahr\\Sub\\c.jpg", L"C:\\Fotos\\Jahr\\Zu\\d.jpg", L"C:\\Fotos\\Jahr\\b.jpg"}},
        {"without them", false, {}, {L"C:\\Fotos\\Jahr\\alt.jpg", L"C:\\Fotos\\Jahr\\b.jpg"}},
        {"a folder unreadable", true, {L"C:\\Fotos\\Jahr\\Zu\\"}, {L"C:\\Fotos\\Jahr\\Sub\\c.jpg", L"C:\\Fotos\\Jahr\\b.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moves and Forget change the records, so each case starts with a fresh store.
        CatalogOnFakeStore fake;
        fake.store->records = {
            {L"Jahr\\a.jpg", Record(1)},     {L"Jahr\\b.jpg", Record(2)},     {L"Jahr\\Sub\\c.jpg", Record(3)},
            {L"Jahr\\Zu\\d.jpg", Record(4)}, {L"Anderes\\e.jpg", Record(5)},  {L"Jahr\\alt.jpg", moved},
            {L"Jahr\\F.jpg", renamed},
        };
        const auto found = [&](const std::wstring& path, std::optional<CatalogRecord> added) {
            // Find is how the catalog learns that the run met a file. For a.jpg that is all that
            // happens, and it is enough to keep it off the list.
            fake.catalog.Find(path);
            if (added) fake.catalog.Keep(path, *added, CatalogTally::Added);
        };
        found(L"C:\\Fotos\\Jahr\\a.jpg", std::nullopt);
        // Where the photos went: recorded anew this run, judged whole today.
        found(L"C:\\Fotos\\Jahr\\f.jpg", recordOf(60, 2, kNow));
        // Same size and content as alt.jpg, so the record moves here. Without subfolders the run
        // does not see this file, and alt.jpg is listed as missing.
        if (c.subfolders) found(L"C:\\Fotos\\Jahr\\Neu\\neu.jpg", recordOf(50, 1, kNow));
        // As big as alt.jpg but with other content, so it stays a new file.
        if (c.subfolders) found(L"C:\\Fotos\\Jahr\\Sub\\x.jpg", recordOf(50, 9, kNow));

        std::vector<std::wstring> missing;
        // Reconcile needs to know what the run saw, so it comes after the last Find and Keep.
        for (const MissingFile& file : fake.catalog.Reconcile(WalkedPart{L"C:\\Fotos\\Jahr\\", c.subfolders, c.unreadable})) {
            missing.push_back(file.path);
            // "C:\Fotos\" has nine characters, and cutting them off gives the key in the store.
            // at() throws if the record is gone, so this also shows that listing a file does not
            // delete its record.
            EXPECT_EQ(file.seenWhole, fake.store->records.at(file.path.substr(9)).seenWhole);
        }
        EXPECT_EQ(missing, c.missing);
        EXPECT_FALSE(fake.store->records.contains(L"Jahr\\F.jpg")) << "renamed in case";
        // A rename only in case counts as a move: the new spelling takes over the day since which
        // the old one was whole.
        EXPECT_EQ(fake.store->records.at(L"Jahr\\f.jpg").wholeSince, renamed.wholeSince);
        EXPECT_TRUE(fake.store->records.contains(L"Anderes\\e.jpg")) << "outside the walk";
        if (c.subfolders) {
            EXPECT_FALSE(fake.store->records.contains(L"Jahr\\alt.jpg"));
            EXPECT_EQ(fake.store->records.at(L"Jahr\\Neu\\neu.jpg").wholeSince, moved.wholeSince);
            // The day last seen whole is this run's, not the one of the old record.
            EXPECT_EQ(fake.store->records.at(L"Jahr\\Neu\\neu.jpg").seenWhole, kNow);
        }
        const CatalogCounts counts = fake.catalog.Counts();
        // With subfolders F.jpg and alt.jpg moved. Of the three files kept as added, the two they
        // moved to are no longer counted as such, which leaves x.jpg. Without subfolders only
        // F.jpg moved, and nothing is left as added.
        EXPECT_EQ(counts.moved, c.subfolders ? 2u : 1u);
        EXPECT_EQ(counts.added, c.subfolders ? 1u : 0u);
        EXPECT_EQ(counts.missing, c.missing.size());
        // Forget takes the full path, as the list gives it, and is what finally removes the
        // record.
        EXPECT_TRUE(fake.catalog.Forget(c.missing.back()));
        EXPECT_FALSE(fake.store->records.contains(c.missing.back().substr(9)));
    }
}

TEST(Catalog, AFullDiskEndsTheWritingButNotWhatWasCommitted) {
    TempFolder temp;
    test::SmallVolume volume(temp, L"volume", 256);
    KESTRUNE_SKIP_UNLESS_MOUNTED(volume);
    const std::wstring path = CatalogIn(volume.Path());
    uint64_t ms = 0;
    {
        // The block ends the catalog, which lets go of the file before it is examined below.
        Catalog catalog(OpenSqliteCatalog(path, true), path, volume.Path(), [&] { return ms; });
        // The loop stops at the first problem; the 4000 merely bound it should the volume not fill
        // up.
        for (int i = 0; i < 4000 && !catalog.TakeProblem(); ++i) {
            // A quarter of the interval each time, so about every fourth record brings a commit
            // and many are done before the disk is full.
            ms += Catalog::kCommitEveryMs / 4;
            // The 200 letters make each record large, so the small volume fills within few rounds.
            catalog.Keep(volume.Path() + std::wstring(200, L'n') + std::to_wstring(i) + L".jpg", Record(i), CatalogTally::Added);
        }
    }
    EXPECT_EQ(IntegrityOf(path), "ok");
    // More than a hundred records must remain from the earlier commits. Losing just the open
    // transaction is allowed, losing those is not.
    EXPECT_GT(SqliteDatabase(path, false).Number("SELECT count(*) FROM files"), 100);
}

TEST(CatalogFile, ARunUsesTheCatalogOfItsFolderOrTheNearestAboveOrMakesOne) {
    TempFolder temp;
    const std::wstring archive = temp.MakeFolder(L"Archiv") + L"\\";
    const std::wstring deep = temp.MakeFolder(L"Archiv\\2024\\Urlaub") + L"\\";
    const std::wstring other = temp.MakeFolder(L"Anderes") + L"\\";
    MakeCatalog(CatalogIn(archive), 1);
    EXPECT_EQ(FindCatalogFolder(deep), archive);
    // A folder without its final backslash is found too, and the answer has one all the same.
    EXPECT_EQ(FindCatalogFolder(archive.substr(0, archive.size() - 1)), archive);
    // The search climbs past the fixture folder, so this also needs the folders above it to hold
    // no catalog.
    EXPECT_EQ(FindCatalogFolder(other), std::nullopt);
    EXPECT_EQ(FindCatalogFolder(L""), std::nullopt);

    std::vector<std::wstring> told;
    const auto tell = [&](const std::wstring& text) { told.push_back(text); };
    // CatalogUse::None gives no catalog even though one lies above.
    EXPECT_EQ(OpenCatalogFor(deep, CatalogUse::None, tell), nullptr);
    // This catalog stays open to the end of the test, which the refusal further down depends on.
    const std::unique_ptr<Catalog> above = OpenCatalogFor(deep, CatalogUse::WhereKept, tell);
    ASSERT_NE(above, nullptr);
    // The run was opened for the deep folder, yet the paths count from the folder that holds the
    // catalog.
    EXPECT_EQ(above->Find(archive + L"Ordner\\Foto 0.jpg"), Record(0));
    EXPECT_EQ(OpenCatalogFor(other, CatalogUse::WhereKept, tell), nullptr);
    EXPECT_FALSE(FileExists(CatalogIn(other)));
    // Keep makes what WhereKept left unmade just before. The catalog returned is closed at once,
    // so the file stays behind unheld.
    EXPECT_NE(OpenCatalogFor(other, CatalogUse::Keep, tell), nullptr);
    EXPECT_TRUE(FileExists(CatalogIn(other)));
    // The catalog above is held by the first run.
    EXPECT_EQ(OpenCatalogFor(archive, CatalogUse::Keep, tell), nullptr);
    // One message for five openings: no catalog wanted and none found are ordinary outcomes and
    // say nothing.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], L"Der Prüfsummenkatalog \u201E" + CatalogIn(archive) +
                           L"\u201C wird gerade von einer anderen Prüfung benutzt. Die Prüfung läuft ohne ihn.");
}

}  // namespace
}  // namespace kestrune
