#pragma once

#include <string>

namespace kestrune {

// Moves a file to another volume by copying it: the copy is made as a new file
// (so a file already at the target is never touched), takes the source's
// times, and is on the disk before the source goes. When anything fails, the
// copy is removed again and the source stays whole in its place. A read-only
// source cannot be removed and so is not moved.
bool MoveAcrossVolumes(const std::wstring& from, const std::wstring& to);

}  // namespace kestrune
