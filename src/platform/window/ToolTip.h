#pragma once

#include <windows.h>

#include <string>

namespace kestrune {

// The standard tooltip control of a form: shows a control's text while the
// pointer rests on it. It takes the form's font, so it follows the resolution.
class TToolTip {
public:
    TToolTip() = default;
    TToolTip(const TToolTip&) = delete;
    TToolTip& operator=(const TToolTip&) = delete;
    ~TToolTip();

    void Create(HWND owner);
    void Add(HWND control, const std::wstring& text);
    void SetFont(HFONT font);
    HWND Handle() const { return handle_; }

private:
    HWND handle_ = nullptr;
};

}  // namespace kestrune
