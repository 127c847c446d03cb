/*
 * Turns paths into a form Win32 accepts beyond MAX_PATH, resolving them to full paths first
 * because the "\\?\" prefix switches off the system's own handling of relative parts and "/".
 */
#include "platform/SystemPath.h"

#include <windows.h>

namespace kestrune {

namespace {

// CreateDirectoryW already refuses paths of MAX_PATH - 12 characters.
constexpr size_t kLongPathFrom = MAX_PATH - 12;

std::wstring ExtendedForm(const std::wstring& path) {
    const std::optional<std::wstring> full = FullPathName(path);
    if (!full) return path;
    // A share has its own prefix: "\\server\share\a" becomes "\\?\UNC\server\share\a".
    if (full->rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full->substr(2);
    return L"\\\\?\\" + *full;
}

}  // namespace

std::optional<std::wstring> FullPathName(const std::wstring& path) {
    // The sizing call counts the terminator, the filling call doesn't: "C:\a" gives 5, then 4. A
    // length not below size means the result grew in between.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return std::nullopt;
    full.resize(length);
    return full;
}

// For a short path text_ points into the caller's string, which must outlive this object.
SystemPath::SystemPath(const std::wstring& path) : text_(path.c_str()) {
    if (path.size() >= kLongPathFrom && path.rfind(L"\\\\?\\", 0) != 0) {
        extended_ = ExtendedForm(path);
        text_ = extended_.c_str();
    }
}

}  // namespace kestrune
