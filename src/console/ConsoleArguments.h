#pragma once

#include "platform/Error.h"

#include <string>
#include <vector>

namespace kestrune {

// What the console program was asked to do.
struct ConsoleArguments {
    std::wstring folder;
    bool includeSubfolders = true;
    // Each file whose ends pass is read whole and its image data checked.
    bool thorough = false;
    // A thorough run keeps a catalog of checksums in the folder, where none is kept there or above.
    bool keepChecksums = false;
    // A thorough run forgets the catalog's records of the files it lists as missing.
    bool forgetMissing = false;
    // The backup folder that a thorough run heals the listed photos from; empty for none.
    std::wstring backupFolder;
    // Where the list is saved instead of being written to standard output; empty for none.
    std::wstring listFile;
    // Each listed file is followed by a tab and the reason it is listed.
    bool withReasons = false;
    bool showUsage = false;
};

// An argument the program does not understand.
class UsageError : public Error {
public:
    using Error::Error;
};

// Reads the arguments after the program's name: one folder and the options,
// which start with "/" or "-", in any case, and may stand anywhere:
//   /O        leave out the subfolders
//   /V        check thoroughly
//   /P        check thoroughly and keep checksums
//   /F        check thoroughly and forget the files that are missing
//   /W:FOLDER check thoroughly and heal from the backup in FOLDER
//   /L:FILE   save the list to FILE
//   /G        give each listed file's reason
//   /?        the usage text
// Raises a UsageError with a German text for an unknown option, a second
// folder, a missing file or folder name or no folder at all.
ConsoleArguments ParseConsoleArguments(const std::vector<std::wstring>& arguments);

// The German usage text, lines ended by CR LF.
extern const wchar_t kConsoleUsage[];

}  // namespace kestrune
