#pragma once

#include <windows.h>

#include <string_view>

namespace kestrune {

// Standard output or standard error of the console program. To a console it
// writes Unicode, so every name shows as it is; to a file or pipe it writes
// bytes.
class StandardStream {
public:
    // STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
    explicit StandardStream(DWORD which);

    bool IsConsole() const { return console_; }
    // To a console as Unicode; elsewhere in the system code page. False when it did not go whole.
    bool WriteText(std::wstring_view text) const;
    // The bytes as they are. False when they did not go whole.
    bool WriteBytes(std::string_view bytes) const;

private:
    HANDLE handle_;
    bool console_;
};

}  // namespace kestrune
