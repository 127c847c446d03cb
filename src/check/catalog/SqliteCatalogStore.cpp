#include "check/catalog/SqliteCatalogStore.h"

#include "check/catalog/Sqlite.h"

#include <sqlite3.h>
#include <string>
#include <windows.h>

namespace kestrune {

namespace {

// "KSTR": marks the file as this program's catalog.
constexpr int64_t kApplicationId = 0x4B535452;

// Paths relative to the catalog's folder with "\" between their parts, as
// the file system spells them; times in 100 ns ticks since 1601 (UTC), as
// Windows gives them; checksums in the order of bytes that xxh128sum prints.
// whole_since: when the file was judged whole; seen_whole: when it was last
// found whole, judged or read as recorded.
constexpr char kFilesColumns[] =
    " (path TEXT NOT NULL PRIMARY KEY,"
    " size INTEGER NOT NULL,"
    " modified INTEGER NOT NULL,"
    " content BLOB NOT NULL,"
    " image BLOB NOT NULL,"
    " whole_since INTEGER NOT NULL,"
    " seen_whole INTEGER NOT NULL,"
    " check_version INTEGER NOT NULL"
    ") WITHOUT ROWID;";
constexpr char kMarks[] = "PRAGMA application_id = 1263752274; PRAGMA user_version = 2;";
static_assert(kApplicationId == 1263752274 && kCatalogSchemaVersion == 2, "the schema's numbers");

void MakeSchema(SqliteDatabase& db) { db.Execute((std::string("CREATE TABLE files") + kFilesColumns + kMarks).c_str()); }

// Version 1 took paths that differ only in case for one; its records move
// into a table that tells them apart, in the run's first transaction.
void FromVersion1(SqliteDatabase& db) {
    db.Execute((std::string("CREATE TABLE files_cased") + kFilesColumns +
                "INSERT INTO files_cased SELECT * FROM files;"
                "DROP TABLE files;"
                "ALTER TABLE files_cased RENAME TO files;" +
                kMarks)
                   .c_str());
}

// The first text after every text that begins with prefix, in the order of
// their characters; none for an empty prefix.
std::wstring PastPrefix(std::wstring_view prefix) {
    std::wstring past(prefix);
    if (!past.empty()) ++past.back();
    return past;
}

int64_t Signed(uint64_t value) { return static_cast<int64_t>(value); }

// The record in a row's columns from first on: size, modified, content,
// image, whole_since, seen_whole, check_version. A record whose checksums
// are not whole is none: its file is judged again.
std::optional<CatalogRecord> RecordOf(const SqliteStatement& row, int first) {
    CatalogRecord record;
    record.state.size = static_cast<uint64_t>(row.Number(first));
    record.state.modified = static_cast<uint64_t>(row.Number(first + 1));
    const int sumBytes = static_cast<int>(record.sums.content.bytes.size());
    if (!row.Bytes(first + 2, record.sums.content.bytes.data(), sumBytes) ||
        !row.Bytes(first + 3, record.sums.image.bytes.data(), sumBytes))
        return std::nullopt;
    record.wholeSince = static_cast<uint64_t>(row.Number(first + 4));
    record.seenWhole = static_cast<uint64_t>(row.Number(first + 5));
    record.checkVersion = static_cast<int>(row.Number(first + 6));
    return record;
}

class SqliteCatalogStore final : public CatalogStore {
public:
    SqliteCatalogStore(std::unique_ptr<SqliteDatabase> db, bool writable, bool made)
        : db_(std::move(db)),
          writable_(writable),
          made_(made),
          find_(*db_,
                "SELECT size, modified, content, image, whole_since, seen_whole, check_version FROM files WHERE "
                "path = ?"),
          put_(*db_, "INSERT OR REPLACE INTO files VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          remove_(*db_, "DELETE FROM files WHERE path = ?") {}

    std::optional<CatalogRecord> Find(std::wstring_view path) override {
        // A catalog made for this run holds what the run put into it, and a run judges each file once.
        if (made_) return std::nullopt;
        const SqliteUse use(find_);
        find_.Bind(1, path);
        if (!find_.Step()) return std::nullopt;
        return RecordOf(find_, 0);
    }

    bool Writable() const override { return writable_; }
    bool Made() const override { return made_; }

    bool Remove(std::wstring_view path) override {
        const SqliteUse use(remove_);
        remove_.Bind(1, path);
        remove_.Step();
        return db_->Changes() > 0;
    }

    void ForEachFrom(std::wstring_view prefix, const Visit& visit) override {
        const std::wstring past = PastPrefix(prefix);
        SqliteStatement each = Below(prefix, past, "*");
        while (each.Step())
            if (const std::optional<CatalogRecord> record = RecordOf(each, 1)) visit(each.WideText(0), *record);
    }

    void ForEachPathFrom(std::wstring_view prefix, const std::function<void(std::wstring_view path)>& visit) override {
        const std::wstring past = PastPrefix(prefix);
        SqliteStatement each = Below(prefix, past, "path");
        while (each.Step()) visit(each.WideText(0));
    }

    void Put(std::wstring_view path, const CatalogRecord& record) override {
        const SqliteUse use(put_);
        const int sumBytes = static_cast<int>(record.sums.content.bytes.size());
        put_.Bind(1, path);
        put_.Bind(2, Signed(record.state.size));
        put_.Bind(3, Signed(record.state.modified));
        put_.Bind(4, record.sums.content.bytes.data(), sumBytes);
        put_.Bind(5, record.sums.image.bytes.data(), sumBytes);
        put_.Bind(6, Signed(record.wholeSince));
        put_.Bind(7, Signed(record.seenWhole));
        put_.Bind(8, int64_t{record.checkVersion});
        put_.Step();
    }

    void Commit() override { db_->Execute("COMMIT; BEGIN"); }

private:
    // The columns of the records whose path begins with prefix, in the order
    // of the paths; past: PastPrefix(prefix), which must outlive the statement.
    SqliteStatement Below(std::wstring_view prefix, const std::wstring& past, const std::string& columns) {
        SqliteStatement each(*db_, ("SELECT " + columns + " FROM files" +
                                    (prefix.empty() ? "" : " WHERE path >= ? AND path < ?") + " ORDER BY path")
                                       .c_str());
        if (!prefix.empty()) {
            each.Bind(1, prefix);
            each.Bind(2, past);
        }
        return each;
    }

    std::unique_ptr<SqliteDatabase> db_;
    bool writable_;
    bool made_;
    SqliteStatement find_;
    SqliteStatement put_;
    SqliteStatement remove_;
};

// Takes the catalog for this connection alone, for as long as it is open;
// false where the file can only be read.
bool Hold(SqliteDatabase& db) {
    db.Execute("PRAGMA locking_mode = EXCLUSIVE");
    if (!db.ReadOnly()) {
        try {
            db.Execute("BEGIN EXCLUSIVE");
            return true;
        } catch (const SqliteError& error) {
            if (error.Code() != SQLITE_READONLY) throw;
        }
    }
    db.Execute("BEGIN");
    return false;
}

}  // namespace

std::unique_ptr<CatalogStore> OpenSqliteCatalog(const std::wstring& path, bool create) {
    try {
        auto db = std::make_unique<SqliteDatabase>(path, create);
        const bool writable = Hold(*db);
        // Pages enough that a run over a large tree finds and adds records without rereading them.
        db->Execute("PRAGMA cache_size = -16384");
        const int64_t application = db->Number("PRAGMA application_id");
        const int64_t version = db->Number("PRAGMA user_version");
        const bool made = application == 0 && version == 0 && db->Number("SELECT count(*) FROM sqlite_schema") == 0;
        if (made) {
            if (!writable) throw CatalogUnusable(CatalogFault::NotWritable, ERROR_WRITE_PROTECT);
            // Written with the first records: a run killed before then leaves an empty file, which is made again.
            MakeSchema(*db);
        } else if (application != kApplicationId) {
            throw CatalogUnusable(CatalogFault::Damaged, 0);
        } else if (version > kCatalogSchemaVersion) {
            throw CatalogUnusable(CatalogFault::TooNew, 0);
        } else if (db->Text("PRAGMA quick_check") != "ok") {
            throw CatalogUnusable(CatalogFault::Damaged, 0);
        } else if (version == 1 && writable) {
            FromVersion1(*db);
        }
        return std::make_unique<SqliteCatalogStore>(std::move(db), writable, made);
    } catch (const SqliteError& error) {
        throw CatalogFaultOf(error);
    }
}

CatalogUnusable CatalogFaultOf(const std::exception& error) {
    const auto* sqlite = dynamic_cast<const SqliteError*>(&error);
    if (!sqlite) return CatalogUnusable(CatalogFault::NotWritable, 0);
    switch (sqlite->Code()) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:  // a table or column that is not there
            return CatalogUnusable(CatalogFault::Damaged, 0);
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return CatalogUnusable(CatalogFault::InUse, 0);
        default: return CatalogUnusable(CatalogFault::NotWritable, sqlite->SystemError());
    }
}

}  // namespace kestrune
