/*
 * Measures the UTF-8 form of a text, then fills a string of exactly that size.
 */
#include "platform/Utf8.h"

#include <windows.h>

namespace kestrune {

std::string ToUtf8(std::wstring_view text) {
    // A length of 0 counts as an error to WideCharToMultiByte, so it isn't called for empty text.
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // The length is passed explicitly, so the view needs no terminator and the result holds none.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), size, nullptr, nullptr);
    return result;
}

}  // namespace kestrune
