#pragma once

#include <string>
#include <string_view>

// Text rules for paths: "\" between parts, a drive prefix ending in ":".
namespace kestrune {

// Appends "\" unless the text already ends in one; an empty text becomes "\".
std::wstring IncludeTrailingDelimiter(std::wstring_view path);

// Drops one trailing "\".
std::wstring ExcludeTrailingDelimiter(std::wstring_view path);

// The tail from the last ".", "\" or ":" when that character is "."; else empty.
std::wstring ExtractExtension(std::wstring_view path);

// The head up to and including the last "\" or ":"; empty when there is none.
std::wstring ExtractFolderPart(std::wstring_view path);

// Case changes that touch only the letters A to Z; umlauts and all else stay.
std::wstring LowerAscii(std::wstring_view text);
std::wstring UpperAscii(std::wstring_view text);

// Compares as Windows compares file names: ignoring case.
bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b);
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix);
bool EndsWithIgnoringCase(std::wstring_view text, std::wstring_view suffix);

}  // namespace kestrune
