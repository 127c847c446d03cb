#pragma once

#include "check/Verdict.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace kestrune {

// How many bytes of a file's start SniffFormat looks at.
inline constexpr size_t kSniffBytes = 32;

// The format a file's first bytes name, by the signatures the formats begin
// with; nothing when they name none of the known ones.
std::optional<FileFormat> SniffFormat(std::string_view start);

}  // namespace kestrune
