#pragma once

#include <string>

namespace kestrune {

// Moves a file to another volume by copying it. The copy is made under a
// temporary name beside the target and marked to be removed until it is whole
// and on the disk, so a process ended at any instant never leaves a part of the
// file under the target's name. It then takes the target's name in one step
// that never replaces a file, and only then does the source go. The copy keeps
// the source's times and attributes, read-only included. When anything fails,
// the copy is removed again and the source stays whole in its place.
bool MoveAcrossVolumes(const std::wstring& from, const std::wstring& to);

}  // namespace kestrune
