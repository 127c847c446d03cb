#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// The text in a code page (CP_ACP, CP_UTF8 ...); what the code page lacks
// becomes the system's stand-in.
std::string EncodedText(std::wstring_view text, unsigned codePage);

// The text in UTF-8.
std::string ToUtf8(std::wstring_view text);

}  // namespace kestrune
