#pragma once

#include <windows.h>

#include "platform/window/Dpi.h"
#include "platform/window/DroppedFiles.h"
#include "platform/window/TaskbarProgress.h"

#include <string>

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
    void SetCaption(const std::wstring& caption);
    // The pixels per inch the form is drawn at.
    int Dpi() const { return dpi_; }

    // Shows that a long action works: the pointer over the form is the one for
    // work in the background, and the taskbar button shows progress without a
    // measure until ShowProgress gives one. Both are cleared when it ends.
    void ShowBusy(bool busy);
    void ShowProgress(ULONGLONG done, ULONGLONG all);

protected:
    void CreateFormWindow(const wchar_t* caption, int clientWidth, int clientHeight);
    void SetDefaultButtonId(int id) { defaultButtonId_ = id; }
    // The control that has the focus when the form first shows.
    void SetFirstFocus(HWND control) { firstFocus_ = control; }
    // Called when the form has moved to a display of another resolution, before
    // it takes its new size: the controls and fonts follow Dpi() here.
    virtual void DpiChanged() {}
    // Lets files and folders be dropped onto the form from Explorer, or not.
    void AcceptDroppedFiles(bool accept);
    // Called with what was dropped; the point is in the form's client area.
    virtual void FilesDropped(const DroppedFiles&) {}

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int DefaultButtonId() const;
    SIZE FrameSize(int dpi) const;
    void RefreshPointer() const;

    HWND handle_ = nullptr;
    HWND firstFocus_ = nullptr;
    int defaultButtonId_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int dpi_ = kDesignDpi;
    bool busy_ = false;
    TTaskbarProgress taskbar_;
};

}  // namespace kestrune
