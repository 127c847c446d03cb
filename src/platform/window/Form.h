#pragma once

#include <windows.h>

namespace kestrune {

// A top-level window that owns its controls: not resizable, no maximise box,
// centred on the desktop, in the button-face colour. WM_COMMAND goes back to
// the control that sent it; Enter clicks the focused push button, else the
// form's default button.
class TForm {
public:
    TForm() = default;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm();

    HWND Handle() const { return handle_; }
    void Show(int showCommand);

protected:
    void CreateFormWindow(const wchar_t* caption, int clientWidth, int clientHeight);
    void SetDefaultButtonId(int id) { defaultButtonId_ = id; }
    // The control that has the focus when the form first shows.
    void SetFirstFocus(HWND control) { firstFocus_ = control; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int DefaultButtonId() const;

    HWND handle_ = nullptr;
    HWND firstFocus_ = nullptr;
    int defaultButtonId_ = 0;
};

}  // namespace kestrune
