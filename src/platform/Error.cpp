/*
 * Turns system error codes and exceptions into wide text for reports. An Error carries its message
 * in both wide and UTF-8 form, while any other exception offers only narrow text, which is
 * converted from the ANSI code page when the report is built.
 */
#include "platform/Error.h"

#include "platform/TextEncoding.h"

#include <windows.h>

namespace kestrune {

namespace {

std::wstring FromAnsi(const char* text) {
    // The size includes the terminating null, so "abc" gives 4 and is cut to 3 below; 0 (failure)
    // and 1 (empty text) both end as an empty string.
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, result.data(), size);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

}  // namespace

// The UTF-8 form is built here because what() may not throw and must return a pointer that
// outlives the call.
Error::Error(std::wstring message) : message_(std::move(message)), narrow_(ToUtf8(message_)) {}

const char* Error::what() const noexcept { return narrow_.c_str(); }

std::wstring SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.pop_back();
    return text;
}

std::wstring FileErrorText(const wchar_t* what, const std::wstring& path, unsigned long code) {
    return L"Datei \"" + path + L"\" kann nicht " + what + L" werden. " + SystemErrorText(code);
}

std::wstring ExceptionText(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error)) return own->Message();
    return FromAnsi(error.what());
}

std::wstring ErrorReportText(const std::exception& error) {
    std::wstring text = ExceptionText(error);
    if (!text.empty() && text.back() > L'.') text += L'.';
    return text;
}

}  // namespace kestrune
