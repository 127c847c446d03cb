#include "platform/FolderFieldText.h"

#include "platform/FileServices.h"
#include "platform/PathText.h"

namespace kestrune {

std::wstring FolderFieldText(const std::wstring& path) {
    if (FolderExists(path)) return IncludeTrailingDelimiter(path);
    if (FileExists(path)) {
        // A file named without a folder lies in the current one.
        const std::wstring folder = ExtractFolderPart(path);
        return folder.empty() ? L".\\" : folder;
    }
    return path;
}

}  // namespace kestrune
