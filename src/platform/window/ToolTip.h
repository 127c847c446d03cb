#pragma once

#include <windows.h>

#include <string>

namespace kestrune {

// The standard tooltip control of a form: shows a control's text while the
// pointer rests on it. It takes the form's font, so it follows the resolution.
// A control's text may change while the pointer is on it, as for a list whose
// entries each have their own.
class TToolTip {
public:
    TToolTip() = default;
    TToolTip(const TToolTip&) = delete;
    TToolTip& operator=(const TToolTip&) = delete;
    ~TToolTip();

    void Create(HWND owner);
    void Add(HWND control, const std::wstring& text);
    // A tool whose mouse messages its control hands over through Relay,
    // instead of the tooltip watching them itself.
    void AddRelayed(HWND control, const std::wstring& text);
    void Relay(const MSG& mouse);
    // Gives the control its new text. A tip that shows goes, and the new one
    // shows where the pointer is once it has rested there as long as usual.
    void SetText(HWND control, const std::wstring& text);
    // Longer texts are broken into lines of at most this many pixels.
    void SetMaxWidth(int pixels);
    void SetFont(HFONT font);
    HWND Handle() const { return handle_; }

private:
    void AddTool(HWND control, const std::wstring& text, UINT watch);

    HWND handle_ = nullptr;
};

}  // namespace kestrune
