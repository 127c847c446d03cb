#include "LocalShare.h"

#include "UnixTool.h"

#include <windows.h>

#include <cwctype>

namespace kestrune::test {

namespace {

// Under Wine, \\server\share\ names dosdevices/unc/server/share in the prefix.
void LinkWineShare(const TempFolder& temp, wchar_t drive) {
    const std::string letter(1, static_cast<char>(drive));
    std::string dosDevices = UnixPath(std::wstring(1, drive) + L":\\");  // ".../dosdevices/c:/"
    if (dosDevices.size() < 4) return;
    dosDevices.resize(dosDevices.size() - 3);
    const std::string server = dosDevices + "unc/localhost";
    // The target is relative to unc/localhost, so ../../c: leads back to dosdevices/c:.
    RunUnixShell("mkdir -p '" + server + "' && ln -sfn '../../" + letter + ":' '" + server + "/" + letter + "$'",
                 temp.Path() + L"share-status");
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring OnLocalShare(const TempFolder& temp, const std::wstring& folder) {
    if (folder.size() < 3 || folder[1] != L':' || folder[2] != L'\\') return {};
    const wchar_t drive = static_cast<wchar_t>(std::towlower(folder[0]));
    const std::wstring share = L"\\\\localhost\\" + std::wstring(1, drive) + L"$\\";
    if (!IsFolder(share) && !UnixPath(folder).empty()) LinkWineShare(temp, drive);
    const std::wstring path = share + folder.substr(3);
    return IsFolder(path) ? path : std::wstring();
}

}  // namespace kestrune::test
