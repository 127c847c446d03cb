#pragma once

#include <windows.h>

#include "platform/Error.h"

#include <exception>
#include <string>

namespace kestrune {

class TForm;

// The application object: its hidden window, title, main window, event loop,
// message boxes and the general error report.
class TApplication {
public:
    void Initialize(HINSTANCE instance);
    void Finish();

    HINSTANCE Instance() const { return instance_; }
    // The application's own window, owner of what the shell shows for it.
    HWND Handle() const { return handle_; }

    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& title);

    void SetMainForm(TForm* form) { mainForm_ = form; }
    TForm* MainForm() const { return mainForm_; }

    // Runs the event loop until Terminate has been called.
    void Run();
    // Handles every event already waiting, then returns.
    void ProcessMessages();
    // The same, then raises Abort when the program has been asked to end
    // meanwhile, so a long handler stops instead of keeping it alive.
    void ProcessMessagesOrAbort();
    // Answers requests to paint and messages sent from elsewhere, but leaves
    // the user's input and posted events waiting: a long action that must not
    // be disturbed still keeps its window drawn and answering.
    void ProcessPaintAndSentMessages();
    // Whether the user's input or a request to paint is waiting to be handled.
    bool InputOrPaintWaiting() const;
    void Terminate();
    bool Terminated() const { return terminated_; }

    // A modal box owned by the active window.
    int MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);
    // The general error report.
    void ShowException(const std::exception& error);

    // Runs a handler; an error that leaves it reaches the general error report,
    // so none crosses a window procedure. An Abort ends it silently.
    template <typename Handler>
    void Guard(Handler&& handler) noexcept {
        try {
            handler();
        } catch (const Abort&) {
        } catch (const std::exception& error) {
            ShowException(error);
        } catch (...) {
            ShowException(Error(L"Unbekannter Fehler"));
        }
    }

private:
    void Dispatch(MSG& message);
    void Pump(UINT removal);

    HINSTANCE instance_ = nullptr;
    HWND handle_ = nullptr;
    std::wstring title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication Application;

}  // namespace kestrune
