#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrune {

// What SQLite answered to a call that failed: its result code, and the
// system's error code where the file system gave one.
class SqliteError : public std::exception {
public:
    SqliteError(int code, unsigned long systemError)
        : code_(code), systemError_(systemError), what_("SQLite error " + std::to_string(code)) {}
    int Code() const { return code_; }  // the primary code, SQLITE_BUSY and the like
    unsigned long SystemError() const { return systemError_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int code_;
    unsigned long systemError_;
    std::string what_;
};

// An open database connection; closed when it goes out of scope.
class SqliteDatabase {
public:
    // Opens the file at path (which may take the "\\?\" form), and makes it
    // where create is set. Raises SqliteError.
    SqliteDatabase(const std::wstring& path, bool create);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* Get() const { return db_.get(); }
    // Runs statements that return no rows.
    void Execute(const char* sql);
    // The first column of the first row of a statement, as an integer.
    int64_t Number(const char* sql);
    // The first column of the first row of a statement, as text.
    std::string Text(const char* sql);
    bool ReadOnly() const;
    // How many rows the last statement that wrote changed.
    int64_t Changes() const;
    // Raises the error of the last call when code is no success.
    void Check(int code) const;

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Close> db_;
};

// A prepared statement of one connection; finalized when it goes out of scope.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, const char* sql);
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&&) = default;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds by position, from 1; what is bound is not copied, so it must
    // stay as it is until the statement is reset.
    void Bind(int at, std::wstring_view text);
    void Bind(int at, int64_t number);
    void Bind(int at, const void* bytes, int count);
    // True while it gives a row; false once it is done.
    bool Step();
    // Ready for the next use, its bindings cleared.
    void Reset();

    int64_t Number(int column) const;
    std::string Text(int column) const;
    // A column's text, valid until the statement steps on or is reset.
    std::wstring_view WideText(int column) const;
    // The bytes of a column: count of them go to out when the column has exactly that many; false otherwise.
    bool Bytes(int column, void* out, int count) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    SqliteDatabase& db_;
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// Resets a statement on every way out of its use.
class SqliteUse {
public:
    explicit SqliteUse(SqliteStatement& statement) : statement_(statement) {}
    ~SqliteUse() { statement_.Reset(); }
    SqliteUse(const SqliteUse&) = delete;
    SqliteUse& operator=(const SqliteUse&) = delete;

private:
    SqliteStatement& statement_;
};

}  // namespace kestrune
