/*
 * Converts UTF-16 text to bytes in two passes, one to measure and one to fill.
 */
#include "platform/TextEncoding.h"

#include <windows.h>

namespace kestrune {

std::string EncodedText(std::wstring_view text, unsigned codePage) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // With an explicit length no terminator is counted or written: "ä" in UTF-8 measures exactly 2
    // bytes.
    const int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string ToUtf8(std::wstring_view text) { return EncodedText(text, CP_UTF8); }

}  // namespace kestrune
