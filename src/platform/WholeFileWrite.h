#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// Writes a file whole, in place of any file at the path. The bytes go to a new
// file beside it first, which takes the old one's place in one step only once
// every byte is on the disk; on any failure the old file stays exactly as it
// was and nothing new is left in the folder, also when the process is ended
// from outside while it writes.
//
// Errors: "Datei "<path>" kann nicht erstellt werden. <reason>" when the file
// cannot be made or replaced (held open by another program, read-only, a
// missing folder); "Stream-Schreibfehler" when the bytes cannot be written whole.
void WriteWholeFile(const std::wstring& path, std::string_view bytes);

}  // namespace kestrune
