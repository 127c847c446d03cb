/*
 * Checks the hash and database libraries by themselves: XXH3 against known sums, and SQLite by a
 * row that outlives its connection. Open and Prepare wrap the raw handles in owners, and Expect
 * turns an unexpected SQLite result into an exception, which fails the running test. The digest of
 * the first test's short input also serves as the blob that the second one stores.
 */
#include "TempFolder.h"

#include <sqlite3.h>
#include <xxhash.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {
namespace {

struct CloseDatabase {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// sqlite3_close refuses a connection that still has statements. The tests declare each statement
// after its database, so it is destroyed first.
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The expected code is a parameter because sqlite3_step reports success as SQLITE_ROW or
// SQLITE_DONE, not as SQLITE_OK. sqlite3_errmsg speaks of the latest call on the connection, so
// this must come right after the call it checks.
void Expect(sqlite3* database, int result, int expected) {
    if (result != expected)
        throw std::runtime_error(std::string(sqlite3_errstr(result)) + ": " + sqlite3_errmsg(database));
}

Database Open(const std::wstring& path) {
    sqlite3* opened = nullptr;
    const int result = sqlite3_open16(path.c_str(), &opened);
    // SQLite usually hands out a connection even when opening fails. Owning it before the check
    // gets it closed when Expect throws, and lets Expect read its message.
    Database database(opened);
    Expect(database.get(), result, SQLITE_OK);
    return database;
}

Statement Prepare(sqlite3* database, const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    // The -1 makes SQLite read up to the terminating null. Only the first statement of the text is
    // compiled, as the pointer to the rest is null.
    const int result = sqlite3_prepare_v2(database, sql, -1, &prepared, nullptr);
    Statement statement(prepared);
    Expect(database, result, SQLITE_OK);
    return statement;
}

// Big-endian, as xxh128sum prints it.
std::string Xxh128Bytes(std::string_view bytes) {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
    return std::string(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

std::string Hex(std::string_view bytes) {
    std::string text;
    char digits[3];
    // Through a signed char the byte 8c would be widened to ffffff8c and no longer fit the two
    // digits and the null.
    for (const unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// What xxh128sum from Debian's xxhash package prints: a short input, and one
// long enough for the vectorised path.
TEST(CatalogLibrariesTest, Xxh3Of128BitsIsWhatXxh128sumPrints) {
    std::string long_input;
    // XXH3 takes its path for long inputs above 240 bytes, so 1000 are well inside it.
    for (int i = 0; i < 1000; ++i) long_input += static_cast<char>(i % 251);
    const struct {
        std::string input;
        const char* printed;
    } cases[] = {
        {"Kestrune", "8cc298cbc498cf36010e7157d4b00db8"},
        {long_input, "18bf41bc8229e27733ef703fb2b20ed1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(Xxh128Bytes(c.input)), c.printed) << c.input.size() << " bytes";
}

// A row written, the database closed, and read back whole from the file on
// disk, whose name is not plain ASCII.
TEST(CatalogLibrariesTest, SqliteKeepsARowOnDisk) {
    const test::TempFolder folder;
    const std::wstring path = folder.Path() + L"Pr\u00fcfsummen.sqlite";
    const std::string name = "Ordner/Bild 1.jpg";
    // Sixteen raw bytes, which may include zeros, hence a blob and explicit lengths below.
    const std::string digest = Xxh128Bytes("Kestrune");
    {
        const Database database = Open(path);
        Expect(database.get(), sqlite3_exec(database.get(), "CREATE TABLE files(name TEXT PRIMARY KEY, digest BLOB)",
                                            nullptr, nullptr, nullptr),
               SQLITE_OK);
        const Statement insert = Prepare(database.get(), "INSERT INTO files VALUES(?1, ?2)");
        // SQLITE_STATIC promises that the bytes stay in place, so SQLite makes no copy. name and
        // digest live outside this block and outlast the statement.
        sqlite3_bind_text(insert.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert.get(), 2, digest.data(), static_cast<int>(digest.size()), SQLITE_STATIC);
        Expect(database.get(), sqlite3_step(insert.get()), SQLITE_DONE);
    }
    // The exact list also shows that closing left no journal beside the database.
    ASSERT_EQ(test::FolderContent(folder.Path()), std::vector<std::wstring>{L"Pr\u00fcfsummen.sqlite"});
    const Database database = Open(path);
    const Statement select = Prepare(database.get(), "SELECT digest FROM files WHERE name = ?1");
    sqlite3_bind_text(select.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    Expect(database.get(), sqlite3_step(select.get()), SQLITE_ROW);
    // The blob belongs to the statement and is valid until the next step, so it is copied before
    // the one below.
    const std::string read(static_cast<const char*>(sqlite3_column_blob(select.get(), 0)),
                           static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
    EXPECT_EQ(Hex(read), Hex(digest));
    // A second step without a row shows that the name was found once.
    Expect(database.get(), sqlite3_step(select.get()), SQLITE_DONE);

    // integrity_check answers with the single row "ok" when it finds nothing wrong.
    const Statement check = Prepare(database.get(), "PRAGMA integrity_check");
    Expect(database.get(), sqlite3_step(check.get()), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)), "ok");
}

}  // namespace
}  // namespace kestrune
