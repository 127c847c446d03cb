#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// The text in UTF-8.
std::string ToUtf8(std::wstring_view text);

}  // namespace kestrune
