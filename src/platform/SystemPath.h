#pragma once

#include <optional>
#include <string>

namespace kestrune {

// A path as the Win32 functions take it. Paths near or over MAX_PATH get the
// extended-length form "\\?\", so the program sets no length limit of its own;
// shorter ones pass unchanged, relative ones included.
class SystemPath {
public:
    explicit SystemPath(const std::wstring& path);
    SystemPath(const SystemPath&) = delete;
    SystemPath& operator=(const SystemPath&) = delete;

    const wchar_t* c_str() const { return text_; }

private:
    std::wstring extended_;
    const wchar_t* text_;
};

// The full path the system makes of a path: taken relative to the current
// folder, "." and ".." resolved, "/" as "\"; nothing where it makes none.
std::optional<std::wstring> FullPathName(const std::wstring& path);

}  // namespace kestrune
