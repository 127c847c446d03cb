/*
 * Pure text operations on paths: none of them asks the file system whether a path exists. Those
 * returning text give a new string, so the result doesn't depend on the lifetime of the view
 * passed in.
 */
#include "platform/PathText.h"

#include <windows.h>

namespace kestrune {

std::wstring IncludeTrailingDelimiter(std::wstring_view path) {
    std::wstring result(path);
    if (result.empty() || result.back() != L'\\') result += L'\\';
    return result;
}

std::wstring ExcludeTrailingDelimiter(std::wstring_view path) {
    // Just one goes: "C:\" becomes "C:", which Windows reads as the drive's current folder, not
    // its root.
    if (!path.empty() && path.back() == L'\\') path.remove_suffix(1);
    return std::wstring(path);
}

std::wstring ExtractExtension(std::wstring_view path) {
    // Searching for separators too keeps a dot in a folder name from counting: "a.b\c" has no
    // extension, "a.b\c.txt" gives ".txt".
    const size_t at = path.find_last_of(L".\\:");
    if (at == std::wstring_view::npos || path[at] != L'.') return {};
    return std::wstring(path.substr(at));
}

std::wstring ExtractFolderPart(std::wstring_view path) {
    // "C:\a\b.txt" gives "C:\a\", and "C:b.txt" gives "C:".
    const size_t at = path.find_last_of(L"\\:");
    if (at == std::wstring_view::npos) return {};
    return std::wstring(path.substr(0, at + 1));
}

std::wstring LowerAscii(std::wstring_view text) {
    std::wstring result(text);
    for (wchar_t& c : result)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
    return result;
}

std::wstring UpperAscii(std::wstring_view text) {
    std::wstring result(text);
    for (wchar_t& c : result)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - (L'a' - L'A'));
    return result;
}

bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    // An empty view may hold a null pointer, so it isn't passed to the system.
    if (a.empty()) return true;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && SameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(std::wstring_view text, std::wstring_view suffix) {
    // The length test must come first: with a longer suffix the subtraction would wrap and substr
    // would throw.
    return text.size() >= suffix.size() &&
           SameNameIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace kestrune
