/*
 * Wraps SQLite's C interface so that handles free themselves and failures arrive as SqliteError.
 * Result codes of opening, preparing, binding and stepping end in Raise, most of them by way of
 * Check. A statement is prepared once, then bound, stepped, read and reset for its next use; it
 * refers to its database, which must outlive it.
 */
#include "check/catalog/Sqlite.h"

#include "platform/FileServices.h"
#include "platform/SystemPath.h"
#include "platform/TextEncoding.h"

#include <sqlite3.h>

#include <cstring>

namespace kestrune {

namespace {

[[noreturn]] void Raise(sqlite3* db, int code) {
    // The connection reports extended codes, whose low byte is the primary one: 261,
    // SQLITE_BUSY_RECOVERY, becomes 5, SQLITE_BUSY. db is null when SQLite had no memory even for
    // a connection.
    throw SqliteError(code & 0xFF, db ? static_cast<unsigned long>(sqlite3_system_errno(db)) : 0);
}

}  // namespace

// Unlike sqlite3_close, this form accepts a connection with statements left, and frees it once the
// last is finalized.
void SqliteDatabase::Close::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

SqliteDatabase::SqliteDatabase(const std::wstring& path, bool create) {
    sqlite3* opened = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_EXRESCODE;
    const int code = sqlite3_open_v2(ToUtf8(SystemPath(path).c_str()).c_str(), &opened, flags, nullptr);
    // A connection comes even when the open fails; it tells why, then goes.
    db_.reset(opened);
    if (code == SQLITE_OK) return;
    // A file it cannot make SQLite tries once more to open for reading, and
    // then tells what that try met: that there is no file. The system says why.
    if (create && (code & 0xFF) == SQLITE_CANTOPEN)
        if (const unsigned long why = WhyNoFileIsMade(path)) throw SqliteError(SQLITE_CANTOPEN, why);
    Raise(opened, code);
}

void SqliteDatabase::Check(int code) const {
    // Stepping succeeds with SQLITE_ROW or SQLITE_DONE, not SQLITE_OK, so all three pass.
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) Raise(db_.get(), code);
}

void SqliteDatabase::Execute(const char* sql) { Check(sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr)); }

int64_t SqliteDatabase::Number(const char* sql) {
    SqliteStatement statement(*this, sql);
    // No row and a NULL both give 0, so a caller can't tell them from a stored 0.
    return statement.Step() ? statement.Number(0) : 0;
}

std::string SqliteDatabase::Text(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? statement.Text(0) : std::string();
}

// SQLite opens a write-protected file for reading only, although the constructor asks for writing,
// and reports success; this is how that shows.
bool SqliteDatabase::ReadOnly() const { return sqlite3_db_readonly(db_.get(), "main") == 1; }

int64_t SqliteDatabase::Changes() const { return sqlite3_changes64(db_.get()); }

void SqliteStatement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) : db_(db) {
    sqlite3_stmt* prepared = nullptr;
    // -1 reads the SQL up to its terminating zero. Only the first statement in it is compiled, as
    // the null tail pointer drops the rest.
    const int code = sqlite3_prepare_v3(db.Get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    statement_.reset(prepared);
    db_.Check(code);
}

void SqliteStatement::Bind(int at, std::wstring_view text) {
    static_assert(sizeof(wchar_t) == 2, "SQLite takes UTF-16 text");
    // The length counts bytes, not characters: three characters are passed as 6.
    db_.Check(sqlite3_bind_text16(statement_.get(), at, text.data(), static_cast<int>(text.size() * sizeof(wchar_t)),
                                  SQLITE_STATIC));
}

void SqliteStatement::Bind(int at, int64_t number) { db_.Check(sqlite3_bind_int64(statement_.get(), at, number)); }

void SqliteStatement::Bind(int at, const void* bytes, int count) {
    db_.Check(sqlite3_bind_blob(statement_.get(), at, bytes, count, SQLITE_STATIC));
}

bool SqliteStatement::Step() {
    const int code = sqlite3_step(statement_.get());
    db_.Check(code);
    // False means done and never failed, since Check has raised any error by now.
    return code == SQLITE_ROW;
}

void SqliteStatement::Reset() {
    // The result is left aside: it repeats the error of the last step, which Step has raised
    // already, and SqliteUse calls this from its destructor, where nothing may be thrown.
    sqlite3_reset(statement_.get());
    // A reset alone keeps the bindings, and with them pointers into the caller's memory.
    sqlite3_clear_bindings(statement_.get());
}

int64_t SqliteStatement::Number(int column) const { return sqlite3_column_int64(statement_.get(), column); }

std::string SqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_.get(), column);
    // A NULL column gives a null pointer, from which no std::string may be built.
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::wstring_view SqliteStatement::WideText(int column) const {
    const auto* text = static_cast<const wchar_t*>(sqlite3_column_text16(statement_.get(), column));
    if (!text) return {};
    // The size is asked for after the text, because fetching the text may convert it to UTF-16,
    // and the count has to be of that form.
    return std::wstring_view(text, static_cast<size_t>(sqlite3_column_bytes16(statement_.get(), column)) / sizeof(wchar_t));
}

bool SqliteStatement::Bytes(int column, void* out, int count) const {
    const void* bytes = sqlite3_column_blob(statement_.get(), column);
    // SQLite gives a null pointer for an empty blob as well as for NULL, so both answer false.
    // Whenever the answer is false, out is left untouched.
    if (!bytes || sqlite3_column_bytes(statement_.get(), column) != count) return false;
    std::memcpy(out, bytes, static_cast<size_t>(count));
    return true;
}

}  // namespace kestrune
