#pragma once

#include <string>

namespace kestrune {

// How the dialog for moving one entry is prepared from the entry's extension:
// for C:\a\photo.Jpg the default extension ".Jpg" and the filter
// "JPG-Dateien (*.jpg)|*.Jpg|Alle Dateien (*.*)|*.*".
struct MoveDialogSettings {
    std::wstring defaultExt;
    std::wstring filter;
};

MoveDialogSettings MoveDialogSettingsFor(const std::wstring& entry);

}  // namespace kestrune
