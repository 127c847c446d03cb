/*
 * Sends text or bytes to a standard handle. The constructor decides once whether a console is
 * behind it. WriteText then writes wide characters there, and otherwise encodes the text and hands
 * it to WriteBytes, which also settles the case of no stream.
 */
#include "console/StandardStream.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <string>

namespace kestrune {

namespace {

// GetConsoleMode fails for a file or pipe, which tells them from a console.
bool HasConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

StandardStream::StandardStream(DWORD which) : handle_(GetStdHandle(which)), console_(HasConsole(handle_)) {}

bool StandardStream::WriteText(std::wstring_view text) const {
    if (!console_) return WriteBytes(EncodedText(text, CP_ACP));
    while (!text.empty()) {
        // A console takes a limited amount in one call.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size(), 8192));
        DWORD written = 0;
        // Writing nothing counts as failure, or the loop would never end.
        if (!WriteConsoleW(handle_, text.data(), chunk, &written, nullptr) || written == 0) return false;
        text.remove_prefix(written);
    }
    return true;
}

bool StandardStream::WriteBytes(std::string_view bytes) const {
    // Without a stream there is nothing to write to, and nothing is lost.
    if (!handle_ || handle_ == INVALID_HANDLE_VALUE) return true;
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace kestrune
