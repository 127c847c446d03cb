#pragma once

#include <windows.h>

#include "platform/window/Dpi.h"

namespace kestrune {

// A top-level window that owns its controls: not resizable, no maximise box,
// centred on the desktop, in the button-face colour. WM_COMMAND goes back to
// the control that sent it; Enter clicks the focused push button, else the
// form's default button. Its client size is given at 96 pixels per inch and
// follows the resolution of the display it is on.
class TForm {
public:
    TForm() = default;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm();

    HWND Handle() const { return handle_; }
    void Show(int showCommand);
    // The pixels per inch the form is drawn at.
    int Dpi() const { return dpi_; }

protected:
    void CreateFormWindow(const wchar_t* caption, int clientWidth, int clientHeight);
    void SetDefaultButtonId(int id) { defaultButtonId_ = id; }
    // The control that has the focus when the form first shows.
    void SetFirstFocus(HWND control) { firstFocus_ = control; }
    // Called when the form has moved to a display of another resolution, before
    // it takes its new size: the controls and fonts follow Dpi() here.
    virtual void DpiChanged() {}

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int DefaultButtonId() const;
    SIZE FrameSize(int dpi) const;

    HWND handle_ = nullptr;
    HWND firstFocus_ = nullptr;
    int defaultButtonId_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int dpi_ = kDesignDpi;
};

}  // namespace kestrune
