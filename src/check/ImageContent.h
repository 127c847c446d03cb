#pragma once

#include "check/Verdict.h"
#include "platform/ByteSource.h"

#include <optional>
#include <string_view>

namespace kestrune {

// The format an extension, lower-cased, asks the end check to judge a file
// as: ".jpg" and ".jpeg" JPEG, ".gif", ".png" and ".bmp" their own; nothing
// for any other extension.
std::optional<FileFormat> CheckedFormatOf(std::wstring_view lowerExtension);

// Judges a file's content by the bytes at its start and its last two bytes,
// as one of the four checked formats; a JPEG whose start passes but whose
// last two bytes are no end marker is judged by the end of its image
// instead. A file that passes costs the reads of those bytes and the size;
// only a suspect is read further, to tell why it failed.
Verdict JudgeImageContent(ByteSource& file, FileFormat format);

}  // namespace kestrune
