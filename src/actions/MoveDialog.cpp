#include "actions/MoveDialog.h"

#include "platform/PathText.h"

namespace kestrune {

MoveDialogSettings MoveDialogSettingsFor(const std::wstring& entry) {
    const std::wstring extension = ExtractExtension(entry);
    // Drops the dot. An entry without an extension is handled apart because substr(1) throws on an
    // empty text; its default extension is then a lone dot.
    const std::wstring bare = extension.empty() ? std::wstring() : extension.substr(1);
    return {L"." + bare, UpperAscii(bare) + L"-Dateien (*." + LowerAscii(bare) + L")|*." + bare +
                             L"|Alle Dateien (*.*)|*.*"};
}

}  // namespace kestrune
